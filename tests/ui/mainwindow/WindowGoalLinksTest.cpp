/*
 * Checks the goal and bookmark links in a real main window, on a log with one extra hit on a cart
 * payment page. The File page's labels add the current file filter as a named goal, fill the
 * filter from a stored goal and open the goal editor. The name button's chooser lists the
 * bookmarks and opens the chosen one as a new report node. Controls are looked up by object name
 * on the File page, which is opened first whenever it is collapsed.
 */
#include "model/BookmarkList.h"
#include "model/Session.h"
#include "model/SessionList.h"
#include "platform/DataFolders.h"
#include "reports/ReportIndex.h"
#include "reports/ReportTree.h"
#include "ui/WindowFixture.h"
#include "ui/frames/ReportFrames.h"
#include "ui/mainwindow/ReportChooser.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace qfo::test {
namespace {

// The window with its real report frames, on a day of visits where one visitor also paid at the cart.
class WindowGoalLinksTest : public TWindowFixture {
protected:
    void Open() {
        window = CreateMainWindow(*services_);
        window->show();
        window->OpenProjectFile(WriteProject(SmallLog() + LogLine(100, 10, 9000, "/cart/pay.html")));
        window->SelectReport(AllFilesReportIndex, false, false);
        QApplication::processEvents();
    }
    // The "File" page of the report on show, opened.
    QWidget& FilePage() {
        // Opens each visible, collapsed parameter header so that its page shows, then returns the
        // first visible page, whatever state the panel was left in.
        QWidget* panel = window->findChild<QWidget*>("ParameterPanel");
        for (QToolButton* header : panel->findChildren<QToolButton*>("TStemParameterHeader"))
            if (header->isVisible() && !header->isChecked())
                header->click();
        for (QWidget* page : panel->findChildren<QWidget*>("TStemParameter"))
            if (page->isVisible())
                return *page;
        // Throws instead of asserting, since gtest's ASSERT macros work only in functions
        // returning void.
        throw std::runtime_error("no File page on show");
    }
    template <class Control>
    Control& On(const char* name) {
        auto* control = FilePage().findChild<Control*>(name);
        if (!control)
            throw std::runtime_error(std::string("no ") + name);
        return *control;
    }
    void TypeFiles(const QString& text) {
        auto& files = On<QComboBox>("ComboBox1");
        files.lineEdit()->setText(text);
        // Emitted by hand because setText does not emit editingFinished, the signal that ends
        // typing in the edit.
        emit files.lineEdit()->editingFinished();
    }
    // How many sessions of the current set carry the goal.
    static int Reached(int goal) {
        int reached = 0;
        // A session counts only when its flag vector is long enough to hold the goal's index and
        // that flag is set; the bool adds as 0 or 1.
        for (TSessionItem* session : *CurrentModel->Sessions)
            reached += session->GoalFlags.size() > static_cast<std::uint32_t>(goal) &&
                       session->GoalFlags[static_cast<std::uint32_t>(goal)];
        return reached;
    }
};

TEST_F(WindowGoalLinksTest, AddThisAsGoalNamesStoresAndEvaluatesTheGoal) {
    Open();
    TypeFiles("/cart/*");
    // Cleared so that the checks below see only the change made by adding a goal.
    ProjectModified = false;

    // Cancelling the name adds nothing.
    QTest::mouseClick(&On<QLabel>("Label6"), Qt::LeftButton);
    EXPECT_EQ(window->Goals().Count(), 0);
    EXPECT_FALSE(ProjectModified);
    ASSERT_FALSE(prompter.Questions.empty());
    // With no input queued, the prompter answers nothing, and the question offers Goal1 as the
    // name of a first goal.
    EXPECT_EQ(prompter.Questions.back(), "Goal name: Enter goal name [Goal1]");

    prompter.Inputs = {"Paid"};
    QTest::mouseClick(&On<QLabel>("Label6"), Qt::LeftButton);
    ASSERT_EQ(window->Goals().Count(), 1);
    const TGoalItem& goal = *window->Goals().GetItem(0);
    EXPECT_EQ(goal.Name, "Paid");
    EXPECT_FALSE(goal.IsGlobal);
    EXPECT_EQ(TParamList::FromText(goal.Definition).Value("VISITEDFILE"), "/cart/*");
    EXPECT_TRUE(ProjectModified);
    // Only the paying visitor's session visited a page under /cart/, so exactly one session
    // reaches goal 0.
    EXPECT_EQ(Reached(0), 1);
    // Stored with the project, so the goal comes back with it.
    TGoalList stored;
    // An empty message from Load means the stored goals were read.
    EXPECT_EQ(stored.Load(GetGoalsFileName(), &CurrentProject), "");
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.GetItem(0)->Name, "Paid");
}

TEST_F(WindowGoalLinksTest, FillFromGoalAndEditGoalsActOnTheReportOnShow) {
    Open();
    TypeFiles("/cart/*");
    prompter.Inputs = {"Paid"};
    QTest::mouseClick(&On<QLabel>("Label6"), Qt::LeftButton);
    // Clearing the filter first shows that VISITEDFILE is set by filling from the goal, not by the
    // earlier typing.
    TypeFiles("");
    EXPECT_EQ(ShownReport()->Params.Value("VISITEDFILE"), "");

    QTest::mouseClick(&On<QLabel>("Label7"), Qt::LeftButton);
    auto* menu = FilePage().findChild<QMenu*>("GoalPopup");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions()[0]->trigger();
    EXPECT_EQ(On<QComboBox>("ComboBox1").currentText(), "/cart/*");
    EXPECT_EQ(ShownReport()->Params.Value("VISITEDFILE"), "/cart/*");
    EXPECT_EQ(ShownReport()->RowCount(), 1); // the paying visitor's one page

    QString opened;
    // The goal editor opens modally and the click does not return until it closes, so a zero-delay
    // timer queued beforehand runs inside its event loop, records its object name and closes it.
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->close();
        }
    });
    QTest::mouseClick(&On<QLabel>("Label8"), Qt::LeftButton);
    EXPECT_EQ(opened, "TfrmEditGoals");
}

TEST_F(WindowGoalLinksTest, TheChooserListsTheBookmarksAndOpensTheChosenOne) {
    TBookmarkList bookmarks;
    auto cart = std::make_unique<TBookmarkItem>(
        "Cart pages", "REPORTTYPE=Files\r\nVALUE=Pages\r\nREPORTINDEX=8\r\nVISITEDFILE=/cart/*\r\n", 21);
    cart->IsGlobal = true;
    bookmarks.Add(std::move(cart));
    // Added after the cart bookmark yet listed first, since the chooser orders bookmarks by name.
    auto pages = std::make_unique<TBookmarkItem>("All pages", "REPORTTYPE=Files\r\nVALUE=Pages\r\n", 21);
    pages->IsGlobal = true;
    bookmarks.Add(std::move(pages));
    bookmarks.Save(GetBookmarksFileName(), CurrentProject);
    Open();

    window->findChild<QToolButton*>("NameButton")->click();
    auto* chooser = window->findChild<TReportChooser*>();
    ASSERT_NE(chooser, nullptr);
    QTreeWidget* tree = chooser->Tree();
    // Bookmarks form the last top-level group of the chooser's tree.
    QTreeWidgetItem* root = tree->topLevelItem(tree->topLevelItemCount() - 1);
    ASSERT_EQ(root->text(0), "Bookmarks");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_TRUE(root->isExpanded());
    // In name order, as the report tree shows them.
    EXPECT_EQ(root->child(0)->text(0), "All pages");
    EXPECT_EQ(root->child(1)->text(0), "Cart pages");

    // Choosing a bookmark opens it at once as node ReportNodeCount + 1, so the stored REPORTINDEX
    // of 8 is replaced while VALUE and VISITEDFILE are kept.
    tree->setCurrentItem(root->child(1));
    ASSERT_NE(ShownReport(), nullptr);
    EXPECT_EQ(ShownType(), "Files");
    EXPECT_EQ(ShownReport()->Params.Value("VALUE"), "Pages");
    EXPECT_EQ(ShownReport()->Params.Value("VISITEDFILE"), "/cart/*");
    EXPECT_EQ(ShownReport()->Params.Value("REPORTINDEX"), std::to_string(ReportNodeCount + 1));
    EXPECT_EQ(ShownReport()->RowCount(), 1);
    EXPECT_EQ(window->SelectedNodeIndex(), ReportNodeCount + 1);
}

} // namespace
} // namespace qfo::test
