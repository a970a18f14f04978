#include "themes/ThemePainting.h"
#include "themes/ThemeStyle.h"
#include "themes/ThemeSwitcher.h"
#include "ui/WindowFixture.h"

#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

namespace qfo::test {
namespace {

TColor At(const QImage& image, QPoint p) {
    const QColor c = image.pixelColor(p);
    return Rgb(c.red(), c.green(), c.blue());
}

class MainWindowThemeTest : public TWindowFixture {
protected:
    ~MainWindowThemeTest() override {
        switcher.reset();
        QApplication::setStyle("Fusion");
    }
    std::unique_ptr<TThemeSwitcher> switcher;
};

// The bars of the main window are painted by the theme from the start and after every switch, and its
// panels take the theme's colours.
TEST_F(MainWindowThemeTest, BarsAndPanelsShowTheThemeAtStartAndAfterEverySwitch) {
    std::ofstream(SettingsFile()) << "[General]\nStyle=Modern Dark\n";
    CreateWindow();
    switcher = std::make_unique<TThemeSwitcher>(*window);
    window->resize(900, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const char* theme : {"Modern Dark", "Windows 7", "Modern Light", "Modern Dark"}) {
        if (switcher->Theme() != theme)
            switcher->SetTheme(theme);
        const TThemeColors& t = *ThemeColorsByName(theme);
        const bool dark = switcher->Theme() == "Modern Dark";
        QMenuBar* menuBar = window->menuBar();
        const QImage bar = menuBar->grab().toImage();
        EXPECT_EQ(At(bar, QPoint(bar.width() - 3, bar.height() / 2)), t.MenuBarColor) << theme;
        // The toolbar's top row and the status bar's top line, as the painting routines give them.
        auto* toolbar = window->findChild<QToolBar*>();
        const QImage tools = toolbar->grab().toImage();
        QImage expected(tools.size(), QImage::Format_RGB32);
        {
            QPainter p(&expected);
            PaintToolbarFrame(p, t, expected.rect(), false);
        }
        EXPECT_EQ(At(tools, QPoint(tools.width() / 2, 0)), At(expected, QPoint(tools.width() / 2, 0)))
            << theme;
        const QImage status = window->statusBar()->grab().toImage();
        EXPECT_EQ(At(status, QPoint(status.width() / 2, 0)), t.B(5)) << theme;
        // The report tree is an edit-coloured list; the window behind the panels has the panel colour.
        auto* tree = window->findChild<QTreeWidget*>("TreeView1");
        EXPECT_EQ(tree->palette().color(QPalette::Base), ToQColor(dark ? 0xEAE6E2 : ClWindow)) << theme;
        EXPECT_EQ(window->palette().color(QPalette::Window), ToQColor(StyleValuesFor(theme).PanelColor))
            << theme;
        // The home screen's links read on its background.
        auto* home = window->findChild<QWidget*>("HomeScreen");
        auto* link = home ? home->findChild<QLabel*>("HomeLink0") : nullptr;
        ASSERT_NE(link, nullptr);
        const auto rgb = [](const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); };
        EXPECT_GE(ContrastRatio(rgb(link->palette().color(link->foregroundRole())),
                                rgb(home->palette().color(home->backgroundRole()))),
                  RequiredContrast(100))
            << theme;
    }
}

} // namespace
} // namespace qfo::test
