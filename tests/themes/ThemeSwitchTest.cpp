/*
 * Tests TThemeSwitcher on the fixture's main window. It checks the style menu and toolbar button.
 * It checks how the stored "Style" setting picks the starting theme, with unknown or differently
 * cased names falling back to Modern Dark, which is then written back. It checks that a switch
 * recolours the main window at once and other windows when they become active, and that charts are
 * recoloured. StartWithStyle writes the settings file before the window and switcher exist, so
 * each test calls it first.
 */
#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "reports/ReportRows.h"
#include "themes/ThemeStyle.h"
#include "themes/ThemeSwitcher.h"
#include "ui/WindowFixture.h"
#include "ui/widgets/ChartPicture.h"

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace qfo::test {
namespace {

QColor Q(TColor c) {
    return ToQColor(c);
}

// A small dialog of the kinds of controls the theme update tells apart.
struct TSampleDialog {
    // The dialog is declared first so it is constructed before the members that take it as parent.
    // Its destruction deletes those children, so the raw pointers are never deleted separately.
    QDialog dialog;
    QLabel* blue = new QLabel("blue", &dialog);
    QLabel* plain = new QLabel("plain", &dialog);
    QLineEdit* edit = new QLineEdit(&dialog);
    QComboBox* combo = new QComboBox(&dialog);
    QCheckBox* check = new QCheckBox("check", &dialog);
    QChartView* chart = new QChartView(&dialog);

    TSampleDialog() {
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{blue, plain, edit, combo, check, chart})
            layout->addWidget(w);
        // Only this label gets an explicit red text colour, so the tests can follow how the theme
        // treats a colour a window set for itself.
        QPalette p = blue->palette();
        p.setColor(QPalette::WindowText, Q(0xFF0000));
        blue->setPalette(p);
        dialog.show();
    }
};

class ThemeSwitchTest : public TWindowFixture {
protected:
    // Dereferences the lookup directly, so the window must contain a QMenu with this object name.
    QMenu& StyleMenu() const { return *window->findChild<QMenu*>("StyleMenu"); }
    // Triggers every action whose text matches, not only the first.
    void Choose(const QString& name) {
        for (QAction* action : StyleMenu().actions())
            if (action->text() == name)
                action->trigger();
    }
    // Makes the window the active one and waits until it is.
    static void Activate(QWidget& target) {
        target.activateWindow();
        QApplication::setActiveWindow(&target);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&target));
    }
    std::string StoredStyle() const { return VarToStr(GetRegistryCenter().Values().GetValue("Style")); }
    void StartWithStyle(const std::string& style) {
        // The temporary stream is flushed and closed at the end of this statement, before
        // CreateWindow reads the settings.
        std::ofstream(SettingsFile()) << "[General]\nStyle=" << style << "\n";
        CreateWindow();
        switcher = std::make_unique<TThemeSwitcher>(*window);
    }
    // The switcher is dropped before the fixture's base teardown, and the application style goes
    // back to Fusion so the next test does not start inside a theme style.
    ~ThemeSwitchTest() override {
        switcher.reset();
        QApplication::setStyle("Fusion");
    }

    std::unique_ptr<TThemeSwitcher> switcher;
};

TEST_F(ThemeSwitchTest, TheStyleMenuListsTheRegistryAndTheToolbarDropDownShowsIt) {
    StartWithStyle("Modern Dark");
    QStringList names;
    for (QAction* action : StyleMenu().actions())
        names << action->text();
    EXPECT_EQ(names, QStringList({"Default", "Modern Dark", "Modern Light", "Windows 7"}));
    EXPECT_EQ(window->findChild<QToolButton*>("StyleButton")->menu(), &StyleMenu());
    EXPECT_TRUE(dynamic_cast<TModernDarkStyle*>(QApplication::style()));
}

TEST_F(ThemeSwitchTest, StoredStyleChoosesTheThemeAndUnknownOnesFallBackToModernDark) {
    struct Case {
        std::string stored, active;
    };
    // "Vista" is unknown and "windows 7" differs only in case; both fall back to Modern Dark.
    for (const Case& c : {Case{"Windows 7", "Windows 7"}, Case{"Vista", "Modern Dark"},
                          Case{"Modern Light", "Modern Light"}, Case{"windows 7", "Modern Dark"}}) {
        // The switcher is reset before the window it was built on.
        switcher.reset();
        window.reset();
        StartWithStyle(c.stored);
        EXPECT_EQ(switcher->Theme().toStdString(), c.active) << c.stored;
        EXPECT_EQ(StoredStyle(), c.active) << c.stored;
        // Exactly the action of the active theme is checked.
        for (QAction* action : StyleMenu().actions())
            EXPECT_EQ(action->isChecked(), action->text().toStdString() == c.active) << c.stored;
    }
}

TEST_F(ThemeSwitchTest, SwitchingRecoloursTheMainWindowNowAndOtherWindowsWhenTheyBecomeActive) {
    StartWithStyle("Windows 7");
    window->show();
    TSampleDialog sample;
    Activate(sample.dialog);
    EXPECT_EQ(window->palette().color(QPalette::Window), Q(ClBtnFace));

    Choose("Modern Dark");
    EXPECT_EQ(StoredStyle(), "Modern Dark");
    EXPECT_TRUE(dynamic_cast<TModernDarkStyle*>(QApplication::style()));
    const TColor panel = ThemeColorsByName("Modern Dark")->MenuBarColor;
    EXPECT_EQ(window->palette().color(QPalette::Window), Q(panel));
    // The dialog is not active during the switch, so it keeps its old fill for now.
    EXPECT_EQ(sample.dialog.palette().color(QPalette::Window), Q(ClBtnFace));
    // Activating the main window first means the dialog receives a new activation, which is when
    // it takes the theme.
    Activate(*window);
    Activate(sample.dialog);
    EXPECT_EQ(sample.dialog.palette().color(QPalette::Window), Q(panel));
    EXPECT_EQ(sample.plain->palette().color(QPalette::WindowText), Q(0xEAE6E2));
    EXPECT_EQ(sample.blue->palette().color(QPalette::WindowText), Q(0xF0CAA6));
    // Both edits and lists show dark text on the light edit colour; lists take the edit text colour.
    EXPECT_EQ(sample.edit->palette().color(QPalette::Base), Q(0xEAE6E2));
    EXPECT_EQ(sample.edit->palette().color(QPalette::Text), Q(ClWindowText));
    EXPECT_EQ(sample.combo->palette().color(QPalette::Text), Q(0x1E1D1C));
    // The check box does not paint its own background, so it shows the panel behind it.
    EXPECT_FALSE(sample.check->autoFillBackground());
    EXPECT_EQ(sample.chart->chart()->titleBrush().color(), Q(0xF0CAA6));
    EXPECT_EQ(sample.chart->chart()->legend()->labelColor(), Q(0xEAE6E2));

    // Back to a light theme: panels follow, the light label colour stays on the window that stayed open.
    Choose("Windows 7");
    Activate(*window);
    Activate(sample.dialog);
    EXPECT_EQ(StoredStyle(), "Windows 7");
    EXPECT_TRUE(dynamic_cast<TWindows7Style*>(QApplication::style()));
    EXPECT_EQ(sample.dialog.palette().color(QPalette::Window), Q(ClBtnFace));
    EXPECT_EQ(sample.plain->palette().color(QPalette::WindowText), Q(ClWindowText));
    // The label's dark-theme text colour stays after the switch back, while the plain label
    // returns to ClWindowText.
    EXPECT_EQ(sample.blue->palette().color(QPalette::WindowText), Q(0xF0CAA6));
    EXPECT_EQ(sample.combo->palette().color(QPalette::Base), Q(ClWindow));
    EXPECT_EQ(sample.chart->chart()->titleBrush().color(), Q(0xFF0000));

    Choose("Modern Light");
    // The main window takes Modern Light at once; the dialog has not been activated again, so it
    // still shows the ClBtnFace fill.
    EXPECT_EQ(window->palette().color(QPalette::Window), Q(ClWindow));
    EXPECT_EQ(sample.dialog.palette().color(QPalette::Window), Q(ClBtnFace));
}

TEST_F(ThemeSwitchTest, AChartTakesTheStyleWhenItShows) {
    StartWithStyle("Modern Dark");
    QWidget panel;
    auto* chart = new QChartView(&panel);
    // The chart stays hidden while the panel shows, to check that it is styled only on its own
    // show.
    chart->hide();
    panel.show();
    EXPECT_NE(chart->chart()->legend()->labelColor(), Q(0xEAE6E2));
    chart->show();
    EXPECT_EQ(chart->chart()->legend()->labelColor(), Q(0xEAE6E2));
    EXPECT_EQ(chart->chart()->backgroundBrush().color(), Q(ThemeColorsByName("Modern Dark")->MenuBarColor));
}

TEST_F(ThemeSwitchTest, ChartPicturesKeepTheirWhitePaperUnderADarkStyle) {
    StartWithStyle("Modern Dark");
    // A two-row table gives a pie of two slices, 3 and 1 out of a total of 4.
    struct TTwoSlices final : TReportRows {
        int RowCount() const override { return 2; }
        int ColumnCount() const override { return 1; }
        std::string ColumnCaption(int) const override { return "Name"; }
        std::string CellText(int row, int) const override { return row == 0 ? "first" : "second"; }
        std::vector<TChartEntry> ChartEntries() const override { return {{"first", 3, 0}, {"second", 1, 1}}; }
        std::int64_t ChartTotal() const override { return 4; }
    } rows;
    const QImage picture = ChartPicture(rows, "Shares");
    ASSERT_FALSE(picture.isNull());
    // Inside the frame, beside the pie: the paper, not the dark panel.
    EXPECT_EQ(picture.pixelColor(12, picture.height() / 2), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() - 12), QColor(Qt::white));
}

TEST_F(ThemeSwitchTest, WindowsThatBecomeActiveTakeTheStyleButTheMainWindowOnlyOnAChange) {
    StartWithStyle("Modern Dark");
    const TColor panel = ThemeColorsByName("Modern Dark")->MenuBarColor;
    TSampleDialog sample;
    sample.dialog.activateWindow();
    QApplication::setActiveWindow(&sample.dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sample.dialog));
    EXPECT_EQ(sample.dialog.palette().color(QPalette::Window), Q(panel));

    // The main window gets its own red fill before it is activated again. With no theme change in
    // between, activation must leave that fill alone.
    QPalette own = window->palette();
    own.setColor(QPalette::Window, Qt::red);
    window->setPalette(own);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::red));
}

} // namespace
} // namespace qfo::test
