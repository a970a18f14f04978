#include "reports/ReportIndex.h"
#include "reports/ReportManager.h"
#include "ui/ReportFrameFixture.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTabBar>
#include <sstream>

namespace qfo::test {
namespace {

class ListViewExchangeTest : public TReportFrameFixture {
protected:
    // What the shown list's view shows and answers with, as one line.
    std::string Look() const {
        QTableView* list = Frame().List();
        const QHeaderView* header = list->horizontalHeader();
        std::ostringstream look;
        look << "rows " << list->model()->rowCount() << ", selected " << Frame().SelectedRow() << ", current "
             << list->currentIndex().row() << "/" << list->currentIndex().column() << ", scroll "
             << list->verticalScrollBar()->value() << "/" << list->horizontalScrollBar()->value() << ", sort "
             << header->isSortIndicatorShown() << header->sortIndicatorSection()
             << header->sortIndicatorOrder() << ", hidden";
        for (int column = 0; column < header->count(); ++column)
            look << " " << header->isSectionHidden(column);
        look << ", updates " << list->updatesEnabled() << ", font " << list->font().toString().toStdString();
        return look.str();
    }
    QTabBar& Tabs() const { return *window->findChild<QTabBar*>("ReportTabs"); }
};

// A second list of a kind takes over the hidden first one's view; each frame still shows and answers as a
// frame with a view of its own would.
TEST_F(ListViewExchangeTest, EachListKeepsItsLookWhenAnotherTakesItsView) {
    for (const int node : {HitsReportIndex, SessionsReportIndex}) {
        window.reset();
        OpenReport(node);
        TReportListFrame* const first = &Frame();
        QTableView* const firstView = first->List();
        const std::string fresh = Look();
        window->GetActiveReportManager().SortActiveReport(1);
        first->SelectRow(30);
        first->ScrollToTop(12);
        firstView->horizontalScrollBar()->setValue(1);
        // As the options set the shown list's font.
        firstView->setFont(QFont("Serif", 13));
        const std::string given = Look();
        ASSERT_NE(given, fresh) << node;

        window->SelectReport(node, false, true);
        QApplication::processEvents();
        ASSERT_NE(&Frame(), first) << node;
        EXPECT_EQ(Frame().List(), firstView) << node << ": the view taken over";
        EXPECT_EQ(Look(), fresh) << node;

        Tabs().setCurrentIndex(0);
        QApplication::processEvents();
        ASSERT_EQ(&Frame(), first) << node;
        EXPECT_EQ(Look(), given) << node;
        // The header's clicks sort this tab's report.
        emit Frame().List()->horizontalHeader()->sectionClicked(2);
        QApplication::processEvents();
        EXPECT_EQ(ShownReport()->SortColumn, 2) << node;
        Tabs().setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_EQ(ShownReport()->SortColumn, 0) << node;
        EXPECT_EQ(Look(), fresh) << node;
    }
}

} // namespace
} // namespace qfo::test
