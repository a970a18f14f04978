#include "themes/ThemeStyle.h"
#include "ui/TestApplication.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// A disabled menu item that the keyboard reaches shows the colours of its own row: a light red text in
// "Windows 7", not the grey of a disabled item.
TEST(KeyboardHotTest, ADisabledMenuItemReachedByTheKeyboardTakesItsRow) {
    TestApplication();
    TWindows7Style style;
    QMenu menu;
    menu.setStyle(&style);
    menu.addAction("First");
    QAction* disabled = menu.addAction("Disabled item");
    disabled->setEnabled(false);
    QCursor::setPos(-1000, -1000);
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.setActiveAction(disabled);
    ASSERT_EQ(menu.activeAction(), disabled);
    const QImage image = menu.grab(menu.actionGeometry(disabled)).toImage();
    const QColor red = ToQColor(style.Colors().MenuItem[MenuDisabledHot].Text);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixelColor(x, y) == red ? 1 : 0;
    EXPECT_GT(inked, 0);
    menu.setStyle(nullptr);
}

} // namespace
} // namespace qfo::test
