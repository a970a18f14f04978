#include "ReportFrameFixture.h"
#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "reports/ReportIndex.h"
#include "ui/StoredColor.h"

#include <QAbstractItemModel>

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
    void OpenHits() {
        const std::string project = WriteProject(KindsLog());
        window = CreateMainWindow(*services_);
        window->show();
        GetRegistryCenter().Values().SetValue("ImageWildcard", std::string("*.gif; /both.html"));
        window->OpenProjectFile(project, OpenAnalyse);
        OpenReport(HitsReportIndex);
    }
    QVariant Background(const std::string& stem) const {
        QAbstractItemModel* model = Frame().List()->model();
        return model->data(model->index(RowOf(stem, 2), 0), Qt::BackgroundRole);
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

TEST_F(HitsLegendTest, OtherReportsKeepTheirAlternatingRows) {
    OpenReport(8); // "Pages"
    QAbstractItemModel* model = Frame().List()->model();
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(model->data(model->index(1, 0), Qt::BackgroundRole).isValid());
}

} // namespace
} // namespace qfo::test
