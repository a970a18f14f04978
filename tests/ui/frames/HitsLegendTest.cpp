#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "reports/ReportIndex.h"
#include "ui/ReportFrameFixture.h"
#include "ui/widgets/StoredColor.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLayout>

namespace qfo::test {
namespace {

// One client asks for a page that the image wildcards also name, an image, a download and a style sheet.
std::string KindsLog() {
    std::string text;
    const char* stems[] = {"/both.html", "/logo.gif", "/setup.zip", "/site.css"};
    for (int hit = 0; hit < 4; ++hit)
        text += LogLine(0, 10, 3600 + hit * 5, stems[hit]);
    return text;
}

class HitsLegendTest : public TReportFrameFixture {
protected:
    // The window reads the settings when it starts; the kinds of the stems are set while the log loads.
    void OpenHits(bool showFiles = true) {
        const std::string project = WriteProject(KindsLog());
        window = CreateMainWindow(*services_);
        window->show();
        GetRegistryCenter().Values().SetValue("ImageWildcard", std::string("*.gif; /both.html"));
        GetRegistryCenter().Values().SetValue("ShowFileLogs", showFiles);
        window->OpenProjectFile(project, TOpenMode::Analyse);
        OpenReport(HitsReportIndex);
    }
    QVariant Background(const std::string& stem) const {
        QAbstractItemModel* model = Frame().List()->model();
        return model->data(model->index(RowOf(stem, 2), 0), Qt::BackgroundRole);
    }
    QCheckBox* Box(const char* name) const {
        auto* box = Frame().findChild<QCheckBox*>(name);
        if (!box)
            throw std::runtime_error(std::string("no box ") + name);
        return box;
    }
    // The stems of the rows shown.
    std::string Listed() const {
        QApplication::processEvents();
        std::string stems;
        for (int row = 0; row < ShownReport()->RowCount(); ++row)
            stems += (row ? "|" : "") + ShownReport()->CellText(row, 2);
        return stems;
    }
    static QColor SettingColour(const char* name) {
        return StoredColor(VarToInt(GetRegistryCenter().Values().GetValue(name)));
    }
};

TEST_F(HitsLegendTest, EachRowTakesTheColourOfTheFirstWildcardListItsStemMatches) {
    OpenHits();
    const struct {
        const char* Stem;
        const char* Setting; // null: the list's own colour
    } cases[] = {
        {"/both.html", "PageColor"}, // a page before an image
        {"/logo.gif", "ImageColor"},
        {"/setup.zip", "FileColor"},
        {"/site.css", nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Stem);
        const QVariant background = Background(test.Stem);
        if (test.Setting)
            EXPECT_EQ(background.value<QColor>(), SettingColour(test.Setting));
        else
            EXPECT_FALSE(background.isValid());
    }
}

TEST_F(HitsLegendTest, OtherReportsKeepTheirAlternatingRowsAndHaveNoLegend) {
    OpenReport(8); // "Pages"
    QAbstractItemModel* model = Frame().List()->model();
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(model->data(model->index(1, 0), Qt::BackgroundRole).isValid());
    EXPECT_EQ(Frame().findChild<QWidget*>("Panel2"), nullptr);
}

TEST_F(HitsLegendTest, TheBoxesShowTheStoredChoiceAndTheSwatchesTheRowColours) {
    OpenHits(false);
    EXPECT_EQ(Listed(), "/both.html|/logo.gif|/site.css");
    const char* boxes[] = {"PagesCheck", "ImagesCheck", "FilesCheck", "OtherCheck"};
    const bool checked[] = {true, true, false, true};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Box(boxes[i])->isChecked(), checked[i]) << boxes[i];
    EXPECT_EQ(Box("FilesCheck")->text(), "Files");
    // The swatch before each box.
    auto* bar = Frame().findChild<QWidget*>("Panel2");
    auto* layout = bar->layout();
    const int files = layout->indexOf(Box("FilesCheck"));
    EXPECT_TRUE(
        layout->itemAt(files - 1)->widget()->styleSheet().contains(SettingColour("FileColor").name()));
}

TEST_F(HitsLegendTest, AClickListsOrHidesAKindAtOnceAndKeepsTheChoice) {
    OpenHits();
    Box("ImagesCheck")->click();
    // A stem that is both a page and an image goes with the images.
    EXPECT_EQ(Listed(), "/setup.zip|/site.css");
    EXPECT_FALSE(VarToBool(GetRegistryCenter().Values().GetValue("ShowImageLogs")));
    Box("FilesCheck")->click();
    Box("OtherCheck")->click();
    EXPECT_EQ(Listed(), "");
    // With nothing listed the boxes stay within reach.
    EXPECT_TRUE(Box("OtherCheck")->isVisibleTo(window.get()));
    Box("ImagesCheck")->click();
    EXPECT_EQ(Listed(), "/both.html|/logo.gif");
    EXPECT_TRUE(VarToBool(GetRegistryCenter().Values().GetValue("ShowImageLogs")));
    EXPECT_FALSE(VarToBool(GetRegistryCenter().Values().GetValue("ShowFileLogs")));
}

} // namespace
} // namespace qfo::test
