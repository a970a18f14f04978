#include "WindowFixture.h"
#include "reports/ReportIndex.h"
#include "ui/ReportFrames.h"
#include "ui/ReportListFrame.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTest>

namespace qfo::test {
namespace {

// The window with its real report frames over the small project.
class ReportFrameMenuTest : public TWindowFixture {
protected:
    void OpenReport(int nodeIndex) {
        if (!window) {
            const std::string project = WriteProject(SmallLog());
            window = CreateMainWindow(*services_);
            window->show();
            window->OpenProjectFile(project, OpenAnalyse);
        }
        window->SelectReport(nodeIndex, false, false);
        QApplication::processEvents();
    }
    TReportListFrame& Frame() const {
        auto* frame = dynamic_cast<TReportListFrame*>(ShownReport()->GetReportFrame());
        if (!frame)
            throw std::runtime_error("no list frame");
        return *frame;
    }
    int RowOf(const std::string& name) const {
        for (int row = 0; row < ShownReport()->RowCount(); ++row)
            if (ShownReport()->CellText(row, 0) == name)
                return row;
        throw std::runtime_error("no row " + name);
    }
    // Presses the mouse button on the row (-1: below the last row) and lets the drill-down run.
    void PressRow(int row, Qt::MouseButton button) {
        QTableView* list = Frame().List();
        const int y = row < 0 ? list->viewport()->height() - 2 : list->rowViewportPosition(row) + 3;
        QTest::mousePress(list->viewport(), button, {}, QPoint(20, y));
        QTest::mouseRelease(list->viewport(), button, {}, QPoint(20, y));
        QApplication::processEvents();
    }
    // The visible top-level items of the popup as it opens, separators as "-", the copy items left out.
    std::string PopupItems() const {
        QMenu* popup = Frame().Popup();
        emit popup->aboutToShow();
        std::string items;
        for (QAction* action : popup->actions()) {
            if (action->objectName().startsWith("Copy"))
                break;
            if (!action->isVisible())
                continue;
            items += (items.empty() ? "" : "|");
            items += action->isSeparator() ? std::string("-") : action->text().toStdString();
            if (!action->isSeparator() && !action->isEnabled())
                items += "(off)";
        }
        return items;
    }
};

TEST_F(ReportFrameMenuTest, AClickOnARowOpensItsSessionsAndAMiddleClickInANewTab) {
    OpenReport(8); // "Pages"
    PressRow(RowOf("/page1.html"), Qt::LeftButton);
    EXPECT_EQ(ShownType(), "SessionReport");
    EXPECT_EQ(ShownReport()->Params.Value("VISITEDFILE"), "\"/page1.html\"");
    EXPECT_EQ(ShownReport()->RowCount(), 40);
    EXPECT_EQ(window->ReportTabCount(), 1);

    OpenReport(8);
    PressRow(RowOf("/page2.html"), Qt::MiddleButton);
    EXPECT_EQ(window->ReportTabCount(), 2);
    EXPECT_EQ(ShownType(), "SessionReport");
    EXPECT_EQ(ShownReport()->Params.Value("VISITEDFILE"), "\"/page2.html\"");

    // A press below the rows selects nothing and opens nothing.
    OpenReport(8);
    PressRow(-1, Qt::LeftButton);
    EXPECT_EQ(ShownType(), "Files");
    EXPECT_EQ(window->ReportTabCount(), 2);
}

TEST_F(ReportFrameMenuTest, EachFrameOffersItsOwnItemsBeforeTheCommonOnes) {
    struct TCase {
        int Node;
        const char* Selected; // the row selected, or null
        const char* Items;
    };
    const TCase cases[] = {
        {8, nullptr, "&Sessions(off)|&Hits(off)|&Queries(off)|-|Any Report - Filter by Selected(off)|-"},
        {8, "/page0.html", "&Sessions|&Hits|&Queries|-|Any Report - Filter by Selected|-"},
        // Directories lead to their files.
        {12, nullptr,
         "&Sessions(off)|&Hits(off)|&Queries(off)|&Files(off)|-|Any Report - Filter by Selected(off)|-"},
        // The queries lead to the queries only from their parts.
        {QueriesReportIndex, nullptr,
         "&Sessions(off)|&Hits(off)|&Files(off)|-|Any Report - Filter by Selected(off)|-"},
        {QueryPartsReportIndex, nullptr,
         "&Sessions(off)|&Hits(off)|&Files(off)|&Queries(off)|-|Any Report - Filter by Selected(off)|-"},
        // Regions lead to cities only.
        {RegionsReportIndex, nullptr, "&Sessions(off)|&Cities(off)|-|Any Report - Filter by Selected(off)|-"},
        {DomainsReportIndex, "10.0.0.3", "&Sessions|-|Re&solve This|-|Any Report - Filter by Selected|-"},
        // The lists of sessions and hits have no "Any Report".
        {SessionsReportIndex, nullptr, ""},
        {HitsReportIndex, nullptr, ""},
        // Reports that are not tables keep the common items alone.
        {0, nullptr, "Any Report - Filter by Selected(off)|-"},
    };
    for (const TCase& test : cases) {
        OpenReport(test.Node);
        Frame().SelectRow(test.Selected ? RowOf(test.Selected) : -1);
        EXPECT_EQ(PopupItems(), test.Items) << "node " << test.Node;
    }
}

TEST_F(ReportFrameMenuTest, TheDrillDownItemsCarryTheirReportsIconsAndSessionsIsTheDefault) {
    OpenReport(8);
    QMenu* popup = Frame().Popup();
    ASSERT_NE(popup->defaultAction(), nullptr);
    EXPECT_EQ(popup->defaultAction()->text(), "&Sessions");
    for (QAction* action : popup->actions()) {
        if (action->data().isValid()) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }

    // "&Hits" filters the hits by the selected file.
    Frame().SelectRow(RowOf("/page0.html"));
    emit popup->aboutToShow();
    for (QAction* action : popup->actions())
        if (action->text() == "&Hits")
            action->trigger();
    EXPECT_EQ(ShownType(), "LogItemsReport");
    EXPECT_EQ(ShownReport()->Params.Value("VISITEDFILE"), "\"/page0.html\"");
    EXPECT_EQ(ShownReport()->RowCount(), 40);
}

} // namespace
} // namespace qfo::test
