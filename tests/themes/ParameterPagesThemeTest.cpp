#include "reports/DateParameter.h"
#include "reports/ParameterFrame.h"
#include "themes/ThemeColors.h"
#include "themes/ThemeUpdate.h"
#include "ui/TestApplication.h"
#include "ui/parameters/ParameterFrameWidget.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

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
        frame.Pages()[0]->Opened = true;
        QWidget panel;
        auto* pages = new TParameterFrameWidget(
            frame, [] {}, {}, &panel);
        pages->setGeometry(0, 0, 214, 600);
        TThemeUpdate update(&panel);
        update.SetTheme(theme);
        update.ApplyTheme(&panel);
        panel.resize(214, 600);
        panel.show();
        QApplication::processEvents();

        const auto edits = pages->findChildren<QDateEdit*>();
        ASSERT_EQ(edits.size(), 2);
        for (QDateEdit* edit : edits) {
            auto* text = edit->findChild<QLineEdit*>();
            ASSERT_NE(text, nullptr);
            // The edit field keeps 2 pixels on each side of its text.
            const int room = text->contentsRect().width() - 4;
            for (int month = 1; month <= 12; ++month) {
                edit->setDate(QDate(2026, month, 28));
                SCOPED_TRACE(text->text().toStdString());
                EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), room);
            }
            const int right = edit->mapTo(pages->viewport(), QPoint(edit->width(), 0)).x();
            EXPECT_LE(right, pages->viewport()->width());
        }

        auto* lock = pages->findChild<QToolButton*>("LockButton");
        ASSERT_NE(lock, nullptr);
        const double contrast = ContrastRatio(FromQColor(lock->palette().color(QPalette::ButtonText)),
                                              FromQColor(pages->PageFillColor()));
        EXPECT_GE(contrast, 4.5);
    }
}

} // namespace
} // namespace qfo::test
