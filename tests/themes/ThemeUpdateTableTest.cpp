/*
 * Drives the theme updater through three themes and checks the colours, tab mode and drawing of
 * one control of each kind. A fresh dialog of controls is built for each theme, the theme is set
 * and applied to it, and then every rule of a table is checked. Each rule pairs a function that
 * reads one colour from the controls with the colour that rule expects in each theme. The column
 * of expected colours is picked from the name the updater reports after SetTheme. A second test
 * checks that the tutorial balloon's title contrasts with its own background.
 */
#include "reports/DateParameter.h"
#include "reports/ParameterFrame.h"
#include "themes/ThemeStyle.h"
#include "themes/ThemeUpdate.h"
#include "ui/TestApplication.h"
#include "ui/mainwindow/TutorialBalloon.h"
#include "ui/parameters/ParameterFrameWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// Only red, green and blue reach Rgb, so an alpha difference never makes a comparison fail.
TColor Of(const QColor& c) {
    return Rgb(c.red(), c.green(), c.blue());
}

// One control of each kind the theme update tells apart, on a dialog made afresh for every theme.
struct TControls {
    // Declared before the dialog, so it is destroyed after the dialog and the pages widget that
    // the constructor builds over it.
    TParameterFrame frame;
    QDialog dialog;
    // Each control is a child of the dialog, and the dialog deletes them when it goes, so the raw
    // pointers are never deleted here.
    QWidget* home = new QWidget(&dialog);
    QLabel* plain = new QLabel("plain", &dialog);
    QLabel* blue = new QLabel("blue", &dialog);
    QLabel* link = new QLabel("<a href=\"x\">Click here to add usual file types</a>", &dialog);
    QPushButton* button = new QPushButton("button", &dialog);
    QCheckBox* check = new QCheckBox("check", &dialog);
    QTabWidget* tabs = new QTabWidget(&dialog);
    QScrollArea* scroll = new QScrollArea(&dialog);
    QListView* list = new QListView(&dialog);
    QComboBox* combo = new QComboBox(&dialog);
    QLineEdit* edit = new QLineEdit(&dialog);
    QSpinBox* spin = new QSpinBox(&dialog);
    // Left null at first because it can only be built once the frame has its page.
    TParameterFrameWidget* pages = nullptr;

    TControls() {
        // The page is added before the widget is built, so the widget sees a frame that already
        // has a page.
        frame.AddPage(std::make_unique<TDateParameter>());
        pages = new TParameterFrameWidget(
            frame, [] {}, {}, &dialog);
        // This name alone sets the widget apart from a plain one, and the rules expect it to take
        // white rather than the button face in Windows 7.
        home->setObjectName("HomeScreen");
        // The label's window text is made blue before any theme is applied, and the rules expect
        // that blue to turn into a different colour in Modern Dark than a plain label's text gets.
        QPalette p = blue->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 255));
        blue->setPalette(p);
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{home, plain, blue, link, button, check, tabs,
                                                          scroll, list, combo, edit, spin, pages})
            layout->addWidget(w);
    }
};

// One row of the table: a name for failure messages, the colour reader, and the colour expected
// under each of the three themes.
struct TRule {
    const char* control;
    std::function<QColor(TControls&)> colour;
    TColor windows7, dark, light;
};

TEST(ThemeUpdateTableTest, EveryControlKindTakesTheColoursOfItsRuleInEveryTheme) {
    TestApplication();
    // The dark theme's menu bar colour is the background the rules expect in Modern Dark for the
    // window, the buttons, the scroll box and the pages.
    const TColor panel = ThemeColorsByName("Modern Dark")->MenuBarColor;
    const TColor white = 0xFFFFFF, black = 0x000000, face = Resolve(ClBtnFace), blue = 0xFF0000;
    // Turns a pointer to a widget member and a palette role into a colour reader. The auto
    // parameter lets one helper serve every widget type of TControls.
    const auto role = [](auto member, QPalette::ColorRole r) {
        return [member, r](TControls& c) { return (c.*member)->palette().color(r); };
    };
    const TRule rules[] = {
        {"window", [](TControls& c) { return c.dialog.palette().color(QPalette::Window); }, face, panel,
         white},
        {"window text", [](TControls& c) { return c.dialog.palette().color(QPalette::WindowText); }, black,
         0xEAE6E2, black},
        {"home screen", role(&TControls::home, QPalette::Window), white, panel, white},
        {"home screen background", role(&TControls::home, QPalette::Base), white, panel, white},
        {"plain label", role(&TControls::plain, QPalette::WindowText), black, 0xEAE6E2, black},
        {"blue label", role(&TControls::blue, QPalette::WindowText), blue, 0xF0CAA6, blue},
        {"link", role(&TControls::link, QPalette::Link), blue, 0xF0CAA6, blue},
        {"button", role(&TControls::button, QPalette::Button), face, panel, white},
        {"button text", role(&TControls::button, QPalette::ButtonText), black, 0xEAE6E2, black},
        {"scroll box", [](TControls& c) { return c.scroll->viewport()->palette().color(QPalette::Window); },
         white, panel, white},
        {"list", role(&TControls::list, QPalette::Base), white, 0xEAE6E2, white},
        {"list text", role(&TControls::list, QPalette::Text), black, 0x1E1D1C, black},
        {"combo box text", role(&TControls::combo, QPalette::Text), black, 0x1E1D1C, black},
        {"edit", role(&TControls::edit, QPalette::Base), white, 0xEAE6E2, white},
        {"edit text", role(&TControls::edit, QPalette::Text), black, black, black},
        {"spin box", role(&TControls::spin, QPalette::Base), white, 0xEAE6E2, white},
        {"spin box text", role(&TControls::spin, QPalette::Text), black, black, black},
        {"parameter pages", [](TControls& c) { return c.pages->PageColor(); }, white, panel, white},
        {"parameter page fill", [](TControls& c) { return c.pages->PageFillColor(); }, 0xFFF3EF, panel,
         0xFFF3EF},
    };
    // A single updater serves all three themes, so each SetTheme call switches away from the theme
    // the previous pass left.
    QWidget mainWindow;
    TThemeUpdate updater(&mainWindow);
    for (const char* theme : {"Windows 7", "Modern Dark", "Modern Light"}) {
        // The controls are built anew on each pass, so no palette left by the previous theme can
        // carry over.
        TControls controls;
        updater.SetTheme(theme);
        updater.ApplyTheme(&controls.dialog);
        // The column comes from the reported name, not the loop string. For "Windows 7" both flags
        // are false, so rule.windows7 is used, and so is any name the updater reports other than
        // the two modern ones.
        const bool dark = updater.ThemeName() == "Modern Dark";
        const bool light = updater.ThemeName() == "Modern Light";
        for (const TRule& rule : rules)
            EXPECT_EQ(Of(rule.colour(controls)), dark    ? rule.dark
                                                 : light ? rule.light
                                                         : rule.windows7)
                << theme << ": " << rule.control;
        // Tabs are expected in document mode under Modern Dark only.
        EXPECT_EQ(controls.tabs->documentMode(), dark) << theme;
        // The check box must not paint its own background, so it shows the colour of whatever lies
        // under it.
        EXPECT_FALSE(controls.check->autoFillBackground()) << theme;
        // The link is drawn in its colour (its underline is a solid line of it).
        const QImage drawn = controls.link->grab().toImage();
        // The same colours as the "link" rule's dark and other columns.
        const TColor linkColour = dark ? 0xF0CAA6 : blue;
        // The scan stops at the first pixel that matches exactly. One such pixel is enough, since
        // the underline is drawn solid in the link colour.
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y)
            for (int x = 0; x < drawn.width() && !inked; ++x)
                inked = Of(drawn.pixelColor(x, y)) == linkColour;
        EXPECT_TRUE(inked) << theme << ": link drawn";
        // Links read on the window at the contrast the helper asks of text.
        EXPECT_GE(ContrastRatio(Of(controls.link->palette().color(QPalette::Link)),
                                Of(controls.dialog.palette().color(QPalette::Window))),
                  RequiredContrast(100))
            << theme;
    }
}

// Builds a balloon with one tip and no theme applied, then checks the title's text against its
// background at the same level the link check uses.
TEST(ThemeUpdateTableTest, TheTutorialTitleReadsOnItsCaptionStrip) {
    TestApplication();
    QWidget anchor;
    const auto balloon = std::make_unique<TTutorialBalloon>(
        std::vector<TTip>{TTip{.Text = "first", .Control = &anchor}}, "Getting Started", "TutStart");
    // The title is found by its object name. ASSERT_NE ends the test early if the label is
    // missing, so it is never dereferenced as null.
    const auto* title = balloon->findChild<QLabel*>("TitleBar");
    ASSERT_NE(title, nullptr);
    EXPECT_GE(ContrastRatio(Of(title->palette().color(QPalette::WindowText)),
                            Of(title->palette().color(QPalette::Window))),
              RequiredContrast(100));
}

} // namespace
} // namespace qfo::test
