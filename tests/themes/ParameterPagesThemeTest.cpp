/*
 * Checks that parameter pages built by TParameterFrameWidget follow each theme. The first test
 * puts one date page in a 214-pixel panel and applies each of four themes through TThemeUpdate. It
 * then measures the date text against its line edit, each edit against the scroll viewport, and
 * the lock caption colour against the page fill. The second test sets a frame whose pages start
 * opened beside one whose pages start closed. It opens the closed pages after a theme is in place,
 * then compares the colours and fonts of matching child widgets through every theme switch. Each
 * test creates the TestApplication before any widget.
 */
#include "model/RegistryCenter.h"
#include "model/SettingsCatalogue.h"
#include "reports/DateParameter.h"
#include "reports/ParameterFrame.h"
#include "reports/StemParameter.h"
#include "reports/VisitorParameter.h"
#include "themes/ThemeColors.h"
#include "themes/ThemeStyle.h"
#include "themes/ThemeUpdate.h"
#include "ui/TestApplication.h"
#include "ui/parameters/ParameterFrameWidget.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleFactory>
#include <QToolButton>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// Drops the alpha channel so Qt palette colours can go into ContrastRatio.
TColor FromQColor(const QColor& c) {
    return Rgb(c.red(), c.green(), c.blue());
}

// The date page in every theme, as narrow as the window's parameter panel: each date of the year is shown
// whole inside its field, the field inside the panel, and the "Lock" caption reads on the page fill.
TEST(ParameterPagesThemeTest, DatesFitTheirFieldsAndLockCaptionReads) {
    TestApplication();
    for (const char* theme : {"Default", "Modern Dark", "Modern Light", "Windows 7"}) {
        SCOPED_TRACE(theme);
        TParameterFrame frame;
        frame.AddPage(std::make_unique<TDateParameter>());
        // The page is opened before the widget is built, so the widget has date edits for the
        // search below to find.
        frame.Pages()[0]->Opened = true;
        QWidget panel;
        auto* pages = new TParameterFrameWidget(
            frame, [] {}, {}, &panel);
        // The pages widget and the panel are both 214 pixels wide, so the fields cannot take more
        // width than the panel offers.
        pages->setGeometry(0, 0, 214, 600);
        TThemeUpdate update(&panel);
        update.SetTheme(theme);
        update.ApplyTheme(&panel);
        panel.resize(214, 600);
        panel.show();
        // Lets layout and polishing run, so sizes and fonts are final before they are measured.
        QApplication::processEvents();

        const auto edits = pages->findChildren<QDateEdit*>();
        ASSERT_EQ(edits.size(), 2);
        for (QDateEdit* edit : edits) {
            auto* text = edit->findChild<QLineEdit*>();
            ASSERT_NE(text, nullptr);
            // The edit field keeps 2 pixels on each side of its text.
            const int room = text->contentsRect().width() - 4;
            // The 28th exists in every month, so each month's date form is tried in the field.
            for (int month = 1; month <= 12; ++month) {
                edit->setDate(QDate(2026, month, 28));
                SCOPED_TRACE(text->text().toStdString());
                EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), room);
            }
            // Maps the edit's right edge into viewport coordinates; a value above the viewport
            // width means the panel cuts the field off.
            const int right = edit->mapTo(pages->viewport(), QPoint(edit->width(), 0)).x();
            EXPECT_LE(right, pages->viewport()->width());
        }

        auto* lock = pages->findChild<QToolButton*>("LockButton");
        ASSERT_NE(lock, nullptr);
        const double contrast = ContrastRatio(FromQColor(lock->palette().color(QPalette::ButtonText)),
                                              FromQColor(pages->PageFillColor()));
        // A ratio of 4.5 is the WCAG AA minimum for normal-sized text.
        EXPECT_GE(contrast, 4.5);
    }
}

// Pages opened after the theme was applied, and after a switch of the theme, look as pages made with their
// frame: every control of theirs carries the same colours and font.
TEST(ParameterPagesThemeTest, PagesOpenedLaterTakeTheThemeOfPagesMadeWithTheFrame) {
    TestApplication();
    // The registry is installed globally and is reset to null at the end, so no global pointer is
    // left to these settings once they are destroyed.
    const std::unique_ptr<TRegistryCenter> settings = CreateProgramSettings(nullptr);
    SetRegistryCenter(settings.get());
    // Both frames get the same three pages in the same order, so their child widgets can be paired
    // by index.
    const auto framed = [] {
        auto frame = std::make_unique<TParameterFrame>();
        frame->AddPage(std::make_unique<TDateParameter>());
        frame->AddPage(std::make_unique<TStemParameter>());
        frame->AddPage(std::make_unique<TVisitorParameter>());
        return frame;
    };
    const std::unique_ptr<TParameterFrame> openFrame = framed();
    const std::unique_ptr<TParameterFrame> closedFrame = framed();
    for (const auto& page : openFrame->Pages())
        page->Opened = true;
    QWidget panel;
    auto* layout = new QHBoxLayout(&panel);
    auto* made = new TParameterFrameWidget(
        *openFrame, [] {}, {}, &panel);
    // This frame's pages are still closed here, so their bodies are filled only once the theme is
    // already applied.
    auto* later = new TParameterFrameWidget(
        *closedFrame, [] {}, {}, &panel);
    layout->addWidget(made);
    layout->addWidget(later);
    panel.resize(500, 900);
    TThemeUpdate update(&panel);
    // Installs the theme's QStyle and falls back to Fusion when CreateThemeStyle gives none. Only
    // then does the theme update recolour the panel.
    const auto switchTo = [&](const char* theme) {
        std::unique_ptr<QStyle> style = CreateThemeStyle(theme);
        QApplication::setStyle(style ? style.release() : QStyleFactory::create("Fusion"));
        update.SetTheme(theme);
        update.ApplyTheme(&panel);
    };
    switchTo("Modern Dark");
    panel.show();
    QApplication::processEvents();
    // Pairs widgets by their position in findChildren, which assumes both page bodies create their
    // children in the same order. An ASSERT failure here leaves only the lambda, not the test.
    const auto sameAsMade = [made, later] {
        for (int page = 0; page < 3; ++page) {
            const QList<QWidget*> expected = made->PageBody(page)->findChildren<QWidget*>();
            const QList<QWidget*> shown = later->PageBody(page)->findChildren<QWidget*>();
            ASSERT_EQ(shown.size(), expected.size());
            for (qsizetype i = 0; i < shown.size(); ++i) {
                SCOPED_TRACE(expected[i]->metaObject()->className() +
                             (" " + expected[i]->objectName()).toStdString());
                for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                  QPalette::Button, QPalette::ButtonText})
                    EXPECT_EQ(shown[i]->palette().color(role), expected[i]->palette().color(role)) << role;
                EXPECT_EQ(shown[i]->font().toString(), expected[i]->font().toString());
            }
        }
    };
    // Opening these pages after the theme is applied is the case under test.
    for (int page = 0; page < 3; ++page)
        later->SetPageOpened(page, true);
    // As the report's header does after every computation.
    made->LoadFromPages();
    later->LoadFromPages();
    sameAsMade();
    // The test started in Modern Dark, so these switches cover the remaining three themes.
    for (const char* theme : {"Default", "Modern Light", "Windows 7"}) {
        SCOPED_TRACE(theme);
        switchTo(theme);
        QApplication::processEvents();
        sameAsMade();
    }
    SetRegistryCenter(nullptr);
}

} // namespace
} // namespace qfo::test
