#include "ui/mainwindow/ReportTreeDrawing.h"

#include "ui/TestApplication.h"

#include <QImage>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// A small report tree drawn its own way, with the first node selected.
class ReportTreeDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication(); }
    void SetUp() override {
        tree.setHeaderHidden(true);
        for (const char* caption : {"Overview", "Pages", "Sessions"})
            new QTreeWidgetItem(&tree, QStringList{caption});
        UseReportTreeDrawing(tree);
        tree.resize(240, 120);
        tree.show();
        tree.setCurrentItem(tree.topLevelItem(0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
    QRect Row(int row) const { return tree.visualItemRect(tree.topLevelItem(row)); }
    void Hover(int row) {
        QTest::mouseMove(tree.viewport(), Row(row).center());
        QApplication::processEvents();
    }
    QImage Picture() { return tree.viewport()->grab().toImage(); }
    // The longest run of pixels of a kind along one line of the row: an underline is longer than any
    // stroke of a letter.
    template <class Kind>
    static int Run(const QImage& picture, QRect row, Kind kind) {
        int longest = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            int run = 0;
            for (int x = row.left(); x <= row.right(); ++x) {
                run = kind(picture.pixelColor(x, y)) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    }
    static int BlueRun(const QImage& picture, QRect row) {
        return Run(picture, row,
                   [](QColor pixel) { return pixel.blue() > 180 && pixel.red() < 90 && pixel.green() < 90; });
    }
    static int DarkRun(const QImage& picture, QRect row) {
        return Run(picture, row, [](QColor pixel) { return pixel.lightness() < 90; });
    }
    // A pixel near the row's right end, where no text is.
    QRgb Background(const QImage& picture, int row) const {
        return picture.pixel(Row(row).right() - 20, Row(row).center().y());
    }
    QRgb Colour(QPalette::ColorRole role) const { return tree.palette().color(role).rgb(); }

    QTreeWidget tree;
};

TEST_F(ReportTreeDrawingTest, TheSelectedNodeShowsOnALightShadeOfTheTextFocusedOrNot) {
    // Black text on white: a light grey, not the style's highlight.
    const QRgb selected = Background(Picture(), 0);
    EXPECT_EQ(qRed(selected), qGreen(selected));
    EXPECT_EQ(qRed(selected), qBlue(selected));
    EXPECT_GT(qGray(selected), 180);
    EXPECT_LT(qGray(selected), 235);
    EXPECT_EQ(Background(Picture(), 1), Colour(QPalette::Base));
    tree.clearFocus();
    EXPECT_EQ(Background(Picture(), 0), selected);

    // Light text on a dark base, as a dark theme sets them: the shade follows.
    QPalette dark = tree.palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    tree.setPalette(dark);
    const QRgb darkSelected = Background(Picture(), 0);
    EXPECT_GT(qGray(darkSelected), 40);
    EXPECT_LT(qGray(darkSelected), 110);
    EXPECT_EQ(Background(Picture(), 1), Colour(QPalette::Base));
}

TEST_F(ReportTreeDrawingTest, TheNodeUnderThePointerIsUnderlinedAndBlueUnlessSelected) {
    EXPECT_EQ(BlueRun(Picture(), Row(1)), 0);
    Hover(1);
    QImage picture = Picture();
    EXPECT_GE(BlueRun(picture, Row(1)), 20); // blue text and its underline
    EXPECT_EQ(BlueRun(picture, Row(2)), 0);

    // Over the selected node: underlined in its own text colour, never blue.
    EXPECT_LT(DarkRun(picture, Row(0)), 20);
    Hover(0);
    picture = Picture();
    EXPECT_EQ(BlueRun(picture, Row(0)), 0);
    EXPECT_GE(DarkRun(picture, Row(0)), 20);
    EXPECT_EQ(BlueRun(picture, Row(1)), 0);
}

TEST_F(ReportTreeDrawingTest, ADisabledTreeDrawsAsAnyTreeDoes) {
    const QRgb enabledSelection = Background(Picture(), 0);
    Hover(1);
    tree.setEnabled(false);
    const QImage picture = Picture();
    EXPECT_NE(Background(picture, 0), enabledSelection); // the style's own disabled selection
    EXPECT_EQ(BlueRun(picture, Row(1)), 0);
}

} // namespace
} // namespace qfo::test
