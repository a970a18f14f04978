/*
 * Drives the main window through the window fixture to check what a user sees: opening projects,
 * moving through the report tree and its history, tabs, bookmarks, dialogs, prompts and the
 * settings kept on close. The fixture owns the window, the current model and project state, and a
 * scripted prompter. The prompter records every message and question, and answers from queued
 * YesNo, YesNoCancel, FileNames and OpenModes values. A test must call CreateWindow before
 * OpenProjectFile. Tests that loop over cases reset the window first, so each case starts from
 * fresh state.
 */
#include "model/HitStore.h"
#include "model/RegistryCenter.h"
#include "model/SettingsCatalogue.h"
#include "platform/DataFolders.h"
#include "reports/ReportIndex.h"
#include "reports/ReportManager.h"
#include "reports/ReportTree.h"
#include "support/StateWait.h"
#include "ui/DialogFixture.h"
#include "ui/WindowFixture.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/ParseProblemsWindow.h"
#include "ui/mainwindow/ReportFrameTraits.h"
#include "ui/mainwindow/Splash.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>

namespace qfo::test {
namespace {

class MainWindowTest : public TWindowFixture {
protected:
    // Builds a window and loads the small log's project; if no model results, the assertion shows
    // the first prompter message as the reason.
    void OpenSmallProject() {
        CreateWindow();
        window->OpenProjectFile(WriteProject(SmallLog()));
        ASSERT_TRUE(CurrentModel) << (prompter.Messages.empty() ? "" : prompter.Messages.front());
    }
    // Both lookups go by object name and dereference the result, so they rely on the window having
    // built these widgets.
    QTreeWidget& Tree() const { return *window->findChild<QTreeWidget*>("TreeView1"); }
    QTabBar& Tabs() const { return *window->findChild<QTabBar*>("ReportTabs"); }
    // Each tree node keeps its report index in column 0 under Qt::UserRole; this reads it from the
    // current item, so some item must be current.
    int SelectedNode() const { return Tree().currentItem()->data(0, Qt::UserRole).toInt(); }
    // Walks every item depth first and picks the one carrying the index. It scrolls that item into
    // view so its visual rect is on screen, then clicks the rect's centre on the viewport with the
    // given modifiers. The window thus reacts as to a real click. An index that no node carries
    // fails the test.
    void ClickNode(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        for (QTreeWidgetItemIterator it(&Tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == index) {
                Tree().scrollToItem(*it);
                QTest::mouseClick(Tree().viewport(), Qt::LeftButton, modifiers,
                                  Tree().visualItemRect(*it).center());
                return;
            }
        FAIL() << "no node " << index;
    }
};

// The small log gives 120 hits; a fresh project shows the overview at node 0 in a single tab. Back
// stays off because the history holds only that one entry.
TEST_F(MainWindowTest, OpeningAProjectShowsItsCaptionAndTheOverviewInOneTab) {
    OpenSmallProject();
    EXPECT_EQ(window->windowTitle().toStdString(), "QUARRY FEN ORBIT - SMALL.QFO");
    EXPECT_EQ(ShownType(), "OverviewReport");
    EXPECT_EQ(SelectedNode(), 0);
    EXPECT_EQ(Tabs().count(), 1);
    EXPECT_EQ(Tabs().tabText(0).toStdString(), "Overview");
    EXPECT_TRUE(Tabs().isVisible());
    EXPECT_EQ(CurrentModel->Hits->Count(), 120);
    EXPECT_FALSE(window->Busy());
    for (const char* held :
         {"TBMainMenu", "TBMain", "TreeView1", "ReportTabs", "ReportPanel", "ParameterPanel"})
        EXPECT_TRUE(window->findChild<QWidget*>(held)->isEnabled()) << held;
    EXPECT_TRUE(window->Action(TMainAction::RefreshReport)->isEnabled());
    EXPECT_FALSE(window->Action(TMainAction::Back)->isEnabled());
    // The streamed front() runs only when the check fails, that is when a message exists.
    EXPECT_TRUE(prompter.Messages.empty()) << prompter.Messages.front();
}

TEST_F(MainWindowTest, EveryActionHasItsNameCaptionShortcutAndHint) {
    CreateWindow();
    // One row per action: object name, caption with its & mnemonic, shortcut text and status tip;
    // an empty string expects none.
    const struct {
        TMainAction action;
        const char* name;
        const char* caption;
        const char* shortcut;
        const char* hint;
    } cases[] = {
        {TMainAction::FileOpen, "AFileOpen", "&Open Project", "Ctrl+O", "Open project file"},
        {TMainAction::FileProperties, "AFileProperties", "&Properties", "F10", "Project file properties"},
        {TMainAction::AnalyzeFromClipboard, "AAnalyzeFromClipboard", "Analyze From C&lipboard",
         "Shift+Ctrl+V", "Analyze log lines from clipboard"},
        {TMainAction::RefreshReport, "ARefreshReport", "&Refresh", "F5", "Refresh report"},
        {TMainAction::Back, "ABack", "&Back", "Alt+Left", ""},
        {TMainAction::Forward, "AForward", "Forward", "Alt+Right", ""},
        {TMainAction::CopyReportToClipboard, "ACopyReportToClipboard", "", "Ctrl+C",
         "Copy report to clipboard"},
        {TMainAction::Recommend, "ARecommend", "&Recommend to a Friend", "", "Recommen software to a friend"},
    };
    for (const auto& c : cases) {
        QAction* action = window->Action(c.action);
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->objectName().toStdString(), c.name);
        EXPECT_EQ(action->text().toStdString(), c.caption) << c.name;
        // Both sides are key sequences, so "" compares as the empty sequence and an action listed
        // with no shortcut must have none.
        EXPECT_EQ(action->shortcut(), QKeySequence(c.shortcut)) << c.name;
        EXPECT_EQ(action->statusTip().toStdString(), c.hint) << c.name;
    }
    // Without a project nothing can be shown, refreshed or found; the parse problems wait for a load.
    for (TMainAction action : {TMainAction::RefreshReport, TMainAction::Back, TMainAction::Forward,
                               TMainAction::Find, TMainAction::ParseErrors, TMainAction::Export})
        EXPECT_FALSE(window->Action(action)->isEnabled()) << MainActionInfo(action).Name;
}

// Builds the history Overview, Sessions, Hits through tree clicks, then walks it with the actions,
// the drop-down and the browser buttons.
TEST_F(MainWindowTest, TreeSelectionBackAndForwardMoveThroughTheHistory) {
    OpenSmallProject();
    ClickNode(SessionsReportIndex);
    EXPECT_EQ(ShownType(), "SessionReport");
    EXPECT_EQ(Tabs().tabText(0).toStdString(), "Sessions");
    ClickNode(HitsReportIndex);
    EXPECT_EQ(ShownType(), "LogItemsReport");
    ASSERT_TRUE(window->Action(TMainAction::Back)->isEnabled());
    // Back's status tip names the entry it would return to.
    EXPECT_EQ(window->Action(TMainAction::Back)->statusTip().toStdString(), "Back to Sessions");

    // Going back also moves the tree selection to that entry's node, and Forward becomes
    // available.
    window->Action(TMainAction::Back)->trigger();
    EXPECT_EQ(ShownType(), "SessionReport");
    EXPECT_EQ(SelectedNode(), SessionsReportIndex);
    EXPECT_TRUE(window->Action(TMainAction::Forward)->isEnabled());

    // The drop-down goes two entries back at once, nearest first.
    window->Action(TMainAction::Back)->trigger();
    // Back to Overview, then Forward twice, returns to Hits with two entries behind it.
    window->Action(TMainAction::Forward)->trigger();
    window->Action(TMainAction::Forward)->trigger();
    EXPECT_EQ(ShownType(), "LogItemsReport");
    // The toolbar widget for Back is taken to be a tool button whose menu lists the entries behind
    // the current one.
    auto* backButton =
        window->findChild<QToolBar*>("TBMain")->widgetForAction(window->Action(TMainAction::Back));
    QMenu* backMenu = static_cast<QToolButton*>(backButton)->menu();
    ASSERT_EQ(backMenu->actions().size(), 2);
    // Entries are numbered from &0 as mnemonics, the nearest first.
    EXPECT_EQ(backMenu->actions()[0]->text().toStdString(), "&0  Sessions");
    EXPECT_EQ(backMenu->actions()[1]->text().toStdString(), "&1  Overview");
    // The second entry jumps two steps at once, to Overview; nothing is left behind it, so Back
    // turns off.
    backMenu->actions()[1]->trigger();
    EXPECT_EQ(ShownType(), "OverviewReport");
    EXPECT_EQ(SelectedNode(), 0);
    EXPECT_FALSE(window->Action(TMainAction::Back)->isEnabled());

    // The mouse's and the keyboard's browser buttons move too.
    QTest::mouseClick(&Tree(), Qt::ForwardButton);
    // A ForwardButton click on the tree advances one entry, from Overview to Sessions; the Back
    // key then returns.
    EXPECT_EQ(ShownType(), "SessionReport");
    QTest::keyClick(&Tree(), Qt::Key_Back);
    EXPECT_EQ(ShownType(), "OverviewReport");
}

TEST_F(MainWindowTest, EnterInTheParametersAppliesThem) {
    OpenSmallProject();
    ClickNode(SessionsReportIndex);
    // The line edit gives the parameter panel a focus target, so Return comes from inside the
    // panel, as when a user types there.
    auto* field = new QLineEdit(window->findChild<QWidget*>("ParameterPanel"));
    field->show();
    field->setFocus();
    // The visitor page takes an address as the user types it; the report follows on Enter.
    TParamList typed = ShownReport()->Params;
    typed.SetValue("VISITORIP", "10.0.0.1");
    ShownReport()->GetParameterFrame().LoadParams(typed);
    ASSERT_EQ(ShownReport()->RowCount(), 40);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(ShownReport()->RowCount(), 1);
    // Applying the parameters must not move focus away from the field.
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(MainWindowTest, GroupsOpenNothingAndShiftKeepsTheParameters) {
    OpenSmallProject();
    ClickNode(SessionsReportIndex);
    // Sets a parameter on the shown report so that the next steps can check whether it is carried
    // along.
    ShownReport()->Params.SetValue("VISITEDFILE", "/page1.html");
    // Node 1 is a group; clicking it leaves the Sessions report shown.
    ClickNode(1); // "Traffic"
    EXPECT_EQ(ShownType(), "SessionReport");

    // With Shift the new report starts from the current parameters, so the page filter carries
    // into Hits.
    ClickNode(HitsReportIndex, Qt::ShiftModifier);
    EXPECT_EQ(ShownType(), "LogItemsReport");
    EXPECT_EQ(ShownReport()->Params.Value("VISITEDFILE"), "/page1.html");
    // A plain click starts from fresh parameters, so the filter is empty again.
    ClickNode(SessionsReportIndex);
    EXPECT_EQ(ShownReport()->Params.Value("VISITEDFILE"), "");
}

TEST_F(MainWindowTest, BookmarksHangBelowTheirRootAndOpenTheirReport) {
    CreateWindow();
    const std::string project = WriteProject(SmallLog());
    {
        // Scoped so the bookmarks are saved and the file object is gone before the window loads
        // the same project.
        TQFOFile file;
        file.Load(project);
        // Bookmark parameters are CRLF-separated NAME=VALUE lines; the stored REPORTINDEX values
        // 40 and 41 are replaced by tree numbering.
        file.AddBookmark("Zebra sessions",
                         "REPORTTYPE=SessionReport\r\nREPORTINDEX=40\r\nREPORTDESC=Zebra sessions");
        file.AddBookmark("All hits", "REPORTTYPE=LogItemsReport\r\nREPORTINDEX=41\r\nREPORTDESC=All hits");
        file.Save();
    }
    window->OpenProjectFile(project);
    // The bookmarks root is the last top-level item.
    QTreeWidgetItem* root = Tree().topLevelItem(Tree().topLevelItemCount() - 1);
    ASSERT_EQ(root->text(0).toStdString(), "Bookmarks");
    ASSERT_EQ(root->childCount(), 2);
    // In name order, numbered on from the fixed nodes.
    EXPECT_EQ(root->child(0)->text(0).toStdString(), "All hits");
    // Sorting puts "All hits" first as BookmarksNodeIndex + 1, which leaves "Zebra sessions" at +
    // 2.
    EXPECT_EQ(root->child(0)->data(0, Qt::UserRole).toInt(), BookmarksNodeIndex + 1);
    EXPECT_EQ(root->child(1)->text(0).toStdString(), "Zebra sessions");

    ClickNode(BookmarksNodeIndex + 2);
    EXPECT_EQ(ShownType(), "SessionReport");
    // The opened report takes the bookmark's node number as its index, and the tab takes
    // REPORTDESC as its caption.
    EXPECT_EQ(ShownReport()->GetReportIndex(), BookmarksNodeIndex + 2);
    EXPECT_EQ(SelectedNode(), BookmarksNodeIndex + 2);
    EXPECT_EQ(Tabs().tabText(0).toStdString(), "Zebra sessions");
    EXPECT_TRUE(window->Action(TMainAction::DeleteBookmark)->isEnabled());
    ClickNode(BookmarksNodeIndex); // the root opens nothing
    EXPECT_EQ(ShownType(), "SessionReport");
}

// Two ways of starting the in-place editor; each case then renames the same bookmark and checks
// the rebuilt tree.
TEST_F(MainWindowTest, BookmarksAreRenamedInTheTreeByF2OrASlowClick) {
    const struct {
        const char* how;
        std::function<void(QTreeWidget&, QTreeWidgetItem*)> edit;
    } cases[] = {
        {"F2", [](QTreeWidget& tree, QTreeWidgetItem*) { QTest::keyClick(&tree, Qt::Key_F2); }},
        {"slow click",
         [](QTreeWidget& tree, QTreeWidgetItem* node) {
             // Clicks the node that was selected beforehand, which starts editing rather than
             // opening.
             QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                               tree.visualItemRect(node).center());
         }},
    };
    for (const auto& c : cases) {
        // A fresh window and project for each case, so the first rename does not carry into the
        // second.
        window.reset();
        CreateWindow();
        const std::string project = WriteProject(SmallLog());
        {
            TQFOFile file;
            file.Load(project);
            // Stored from its own node, the second below the root.
            file.AddBookmark("Zebra sessions", "REPORTTYPE=SessionReport\r\nREPORTINDEX=" +
                                                   std::to_string(BookmarksNodeIndex + 2) +
                                                   "\r\nREPORTDESC=Zebra sessions");
            file.AddBookmark("Middle hits",
                             "REPORTTYPE=LogItemsReport\r\nREPORTINDEX=41\r\nREPORTDESC=Middle hits");
            file.Save();
        }
        window->OpenProjectFile(project);
        QTreeWidgetItem* root = Tree().topLevelItem(Tree().topLevelItemCount() - 1);
        // Selecting Zebra first lets F2 act on the current item and makes the click land on an
        // already selected node.
        ClickNode(BookmarksNodeIndex + 2);
        ASSERT_EQ(Tabs().tabText(0).toStdString(), "Zebra sessions") << c.how;

        c.edit(Tree(), root->child(1));
        QLineEdit* editor = nullptr;
        // The editor appears through the event loop, so the check polls for a visible line edit up
        // to the shared wait limit.
        QTRY_VERIFY_WITH_TIMEOUT((editor = Tree().viewport()->findChild<QLineEdit*>()) && editor->isVisible(),
                                 StateWaitMilliseconds);
        editor->setText("Aardvark sessions");
        QTest::keyClick(editor, Qt::Key_Return);

        // Rebuilt in name order, the renamed bookmark still selected and its report under the new name.
        QTRY_COMPARE_WITH_TIMEOUT(root->child(0)->text(0), QString("Aardvark sessions"),
                                  StateWaitMilliseconds);
        EXPECT_EQ(root->child(1)->text(0).toStdString(), "Middle hits") << c.how;
        EXPECT_EQ(Tree().currentItem(), root->child(0)) << c.how;
        EXPECT_EQ(Tabs().tabText(0).toStdString(), "Aardvark sessions") << c.how;
        // Item 0 of the sorted bookmarks is the renamed one. Both its name and its REPORTDESC
        // follow the new text, and the project counts as modified.
        const TBookmarkItem& renamed = window->Bookmarks().GetItem(0);
        EXPECT_EQ(renamed.Name, "Aardvark sessions") << c.how;
        EXPECT_EQ(TParamList::FromText(renamed.Params).Value("REPORTDESC"), "Aardvark sessions") << c.how;
        EXPECT_TRUE(ProjectModified) << c.how;
    }
    // Report nodes keep their captions.
    ClickNode(SessionsReportIndex);
    // F2 on a report node must start no editor; processing events first gives one the chance to
    // appear before the check.
    QTest::keyClick(&Tree(), Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(Tree().viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(MainWindowTest, TheTreePopupOpensANodeInANewTab) {
    OpenSmallProject();
    QTreeWidgetItem* hits = nullptr;
    // Finds the Hits node so that the right click can land on its rect.
    for (QTreeWidgetItemIterator it(&Tree()); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == HitsReportIndex)
            hits = *it;
    Tree().scrollToItem(hits);
    QTest::mouseClick(Tree().viewport(), Qt::RightButton, Qt::NoModifier,
                      Tree().visualItemRect(hits).center());
    // The right click opens the report popup; it is hidden again before the action runs.
    auto* popup = window->findChild<QMenu*>("ReportMenu");
    ASSERT_TRUE(popup->isVisible());
    popup->hide();
    // Opens the clicked node in a second tab and shows it there.
    window->Action(TMainAction::OpenNewTab)->trigger();
    EXPECT_EQ(window->ReportTabCount(), 2);
    EXPECT_EQ(ShownType(), "LogItemsReport");
    // The first tab still shows its Overview.
    Tabs().setCurrentIndex(0);
    EXPECT_EQ(ShownType(), "OverviewReport");
}

TEST_F(MainWindowTest, TabsOpenDuplicateAndClose) {
    OpenSmallProject();
    // A lone tab cannot be closed.
    EXPECT_FALSE(window->Action(TMainAction::TabClose)->isEnabled());
    // Ctrl opens the node in a new tab, added at index 1 and made current.
    ClickNode(SessionsReportIndex, Qt::ControlModifier);
    ASSERT_EQ(window->ReportTabCount(), 2);
    EXPECT_EQ(Tabs().currentIndex(), 1);
    EXPECT_EQ(Tabs().tabText(1).toStdString(), "Sessions");
    EXPECT_EQ(ShownType(), "SessionReport");

    // Duplicating copies the shown report into a third tab, with a history of its own.
    window->Action(TMainAction::TabDuplicate)->trigger();
    ASSERT_EQ(window->ReportTabCount(), 3);
    EXPECT_EQ(Tabs().tabText(2).toStdString(), "Sessions");
    // A new tab starts its own history.
    EXPECT_FALSE(window->Action(TMainAction::Back)->isEnabled());

    // Switching tabs reselects the tab's own node in the tree.
    Tabs().setCurrentIndex(0);
    EXPECT_EQ(ShownType(), "OverviewReport");
    EXPECT_EQ(SelectedNode(), 0);
    Tabs().setCurrentIndex(1);
    // Closing the current tab leaves two, and some report is still shown.
    window->Action(TMainAction::TabClose)->trigger();
    ASSERT_EQ(window->ReportTabCount(), 2);
    EXPECT_EQ(Tabs().count(), 2);
    EXPECT_TRUE(ShownReport() != nullptr);
    // Only the shown report's frame is on the panel.
    EXPECT_EQ(framesShown, 1);
}

TEST_F(MainWindowTest, FindAndHelpFollowTheFrameOfTheShownNode) {
    OpenSmallProject();
    // Per node: whether Find, Find Next and Find Previous are enabled, and the help context id
    // expected from its frame.
    const struct {
        int node;
        bool find;
        int help;
    } cases[] = {
        {0, false, 1300},
        {QueriesReportIndex, true, 1410},
        {QueryPartsReportIndex, true, 1780},
        {SessionsReportIndex, true, 1590},
        {HitsReportIndex, true, 1600},
    };
    for (const auto& c : cases) {
        ClickNode(c.node);
        ASSERT_EQ(SelectedNode(), c.node);
        for (TMainAction action : {TMainAction::Find, TMainAction::FindNext, TMainAction::FindPrev})
            EXPECT_EQ(window->Action(action)->isEnabled(), c.find)
                << c.node << " " << MainActionInfo(action).Name;
        EXPECT_EQ(ReportFrameHelpContext(*ShownReport()), c.help) << c.node;
    }
}

TEST_F(MainWindowTest, TheAboutWindowIsModal) {
    CreateWindow();
    // Set from inside the dialog's event loop; stays false and 0 when no modal loop runs before
    // the checks.
    bool modal = false;
    qsizetype open = 0;
    // A zero-delay timer runs only once events are processed. A modal About window processes them
    // while trigger blocks, so the lambda sees it open, records its state and closes it, which
    // lets trigger return.
    QTimer::singleShot(0, window.get(), [&] {
        const QList<TAboutWindow*> shown = window->findChildren<TAboutWindow*>();
        open = shown.size();
        for (TAboutWindow* about : shown) {
            modal = about->isVisible() && about->isModal();
            about->close();
        }
    });
    window->Action(TMainAction::About)->trigger(); // returns once the window is closed
    EXPECT_TRUE(modal);
    EXPECT_EQ(open, 1);
}

TEST_F(MainWindowTest, OptionsOkAppliesThePanesAndTheTreeFontAtOnce) {
    // Per case: a change made in the Options dialog and a check that the main window applied it at
    // once.
    const struct {
        const char* name;
        std::function<void(QDialog&)> change;
        std::function<bool(TQuarryMain&)> applied;
    } cases[] = {
        {"split panes off",
         [](QDialog& dialog) { Child<QCheckBox>(dialog, "SplitPanesCB").setChecked(false); },
         [](TQuarryMain& shown) {
             // Split panes off means the action is unchecked and the right panel hidden, with tab
             // 1 of the tab control visible.
             return !shown.Action(TMainAction::SplitPanes)->isChecked() &&
                    !shown.findChild<QWidget*>("RightPanel")->isVisible() &&
                    shown.findChild<QTabWidget*>("SpTBXTabControl1")->isTabVisible(1);
         }},
        {"font name",
         [](QDialog& dialog) { Child<QComboBox>(dialog, "ReportFontNameCB").setEditText("Serif Face"); },
         [](TQuarryMain& shown) {
             return shown.findChild<QTreeWidget*>("TreeView1")->font().family() == "Serif Face";
         }},
        {"font size", [](QDialog& dialog) { Child<QComboBox>(dialog, "ReportFontSizeCB").setEditText("13"); },
         [](TQuarryMain& shown) {
             return shown.findChild<QTreeWidget*>("TreeView1")->font().pointSize() == 13;
         }},
    };
    for (const auto& c : cases) {
        window.reset();
        CreateWindow();
        // Checked first so that a pass can only come from the dialog's OK.
        ASSERT_FALSE(c.applied(*window)) << c.name;
        // The hook acts on the next dialog shown: it makes the change and presses OK, so the
        // Options trigger returns with the settings applied.
        WhenDialogShows([&c](QDialog& dialog) {
            c.change(dialog);
            Child<QPushButton>(dialog, "OkBtn").click();
        });
        window->Action(TMainAction::Options)->trigger();
        EXPECT_TRUE(c.applied(*window)) << c.name;
    }
}

TEST_F(MainWindowTest, DrillingDownOpensTheSessionsOfARowAndTheHitsOfASession) {
    OpenSmallProject();
    ClickNode(8); // Pages
    TReport& pages = *ShownReport();
    ASSERT_GT(pages.RowCount(), 0);
    // Builds Sessions parameters that keep the page report's ones; row 0's value is then added as
    // a filter.
    TParamList drill = NodeParamsKeeping(pages.Params, SessionsReportIndex);
    pages.AddSelectionFilter(0, drill);
    window->GetActiveReportManager().ShowReport(drill);
    EXPECT_EQ(ShownType(), "SessionReport");
    EXPECT_EQ(SelectedNode(), SessionsReportIndex);
    // Every client saw every page, so filtering on one page still leaves all 40 sessions.
    EXPECT_EQ(ShownReport()->RowCount(), 40); // every client saw every page

    // One client's sessions: a single session shows its hits at once.
    TParamList one = ShownReport()->Params;
    one.SetValue("VISITORIP", "10.0.0.1");
    // One client has a single session, so the manager skips its session list and opens that
    // session's 3 hits. It selects the Hits node and captions the tab "Hits of session".
    window->GetActiveReportManager().ShowReport(one);
    EXPECT_EQ(ShownType(), "LogItemsReport");
    EXPECT_EQ(ShownReport()->RowCount(), 3);
    EXPECT_EQ(SelectedNode(), HitsReportIndex);
    EXPECT_EQ(Tabs().tabText(0).toStdString(), "Hits of session");
}

TEST_F(MainWindowTest, ADamagedProjectFileIsReportedAndChangesNothing) {
    OpenSmallProject();
    const std::string damaged = home / "damaged.qfo";
    // A set count that its entries do not back makes the file unreadable as a project.
    std::ofstream(damaged) << "NumOfLogFileSets=5\nLogFileFolder[0]=x\n";
    window->OpenProjectFile(damaged);
    // Exactly one message names the file, and the title and overview of the open project stay as
    // they were.
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_NE(prompter.Messages[0].find("damaged.qfo"), std::string::npos) << prompter.Messages[0];
    EXPECT_EQ(window->windowTitle().toStdString(), "QUARRY FEN ORBIT - SMALL.QFO");
    EXPECT_EQ(ShownType(), "OverviewReport");

    window->OpenProjectFile(home / "missing.qfo");
    // A missing file gives a fixed message with the full path in parentheses.
    EXPECT_EQ(prompter.Messages.back(), "File not found (" + (home / "missing.qfo") + ")");
}

TEST_F(MainWindowTest, AProjectWhoseLogIsMissingOpensNothing) {
    CreateWindow();
    // The project refers to a log that is then deleted, so loading finds no log files.
    const std::string project = WriteProject("");
    std::filesystem::remove(home / "access.log");
    window->OpenProjectFile(project);
    // Only the one message; no model, no report, not busy, and File Open still available.
    EXPECT_EQ(prompter.Messages, std::vector<std::string>{"No log files to load."});
    EXPECT_FALSE(CurrentModel);
    EXPECT_FALSE(window->Busy());
    EXPECT_EQ(ShownReport(), nullptr);
    EXPECT_TRUE(window->Action(TMainAction::FileOpen)->isEnabled());
}

TEST_F(MainWindowTest, ManyUnparsableLinesAskOnceAndCountInTheAction) {
    CreateWindow();
    std::string text;
    for (int i = 0; i < 150; ++i)
        text += LogLine(i, 10, i * 10) + "this is not a log line " + std::to_string(i) + "\n";
    // No to the question means parsing goes on to the end.
    prompter.YesNo = {false}; // go on parsing
    window->OpenProjectFile(WriteProject(text));
    ASSERT_EQ(prompter.Questions.size(), 1u);
    // The question is asked once, partway through the load, when 101 lines had failed; rfind at 0
    // checks only the prefix.
    EXPECT_EQ(prompter.Questions[0].rfind("So far, Quarry Fen Orbit couldn't parse 101 out of ", 0), 0u)
        << prompter.Questions[0];
    // After the full load the caption counts all 150 failures; the problems window opens only when
    // asked and lists each one.
    EXPECT_EQ(window->Action(TMainAction::ParseErrors)->text().toStdString(), "&Parsing problems: 150");
    EXPECT_TRUE(window->Action(TMainAction::ParseErrors)->isEnabled());
    EXPECT_EQ(ShownType(), "OverviewReport");
    EXPECT_EQ(window->findChild<QDialog*>("ParseProblemsWindow"), nullptr);
    window->Action(TMainAction::ParseErrors)->trigger();
    auto* problems = window->findChild<TParseProblemsWindow*>("ParseProblemsWindow");
    ASSERT_NE(problems, nullptr);
    EXPECT_TRUE(problems->isModal());
    EXPECT_EQ(problems->List()->model()->rowCount(), 150);
}

TEST_F(MainWindowTest, YesToTheParseQuestionStopsTheLoadAndShowsTheProblems) {
    CreateWindow();
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += LogLine(i, 10, i * 10) + (i % 4 == 0 ? "not a log line\n" : "");
    // Yes stops the load and opens the problems window at once.
    prompter.YesNo = {true};
    window->OpenProjectFile(WriteProject(text));
    ASSERT_EQ(prompter.Questions.size(), 1u);
    ASSERT_NE(window->findChild<TParseProblemsWindow*>("ParseProblemsWindow"), nullptr);
    // What was read before the answer stays and shows.
    ASSERT_TRUE(CurrentModel);
    // Lines read before the answer stay in the model, so fewer than all 2000 hits remain.
    EXPECT_LT(CurrentModel->Hits->Count(), 2000);
    EXPECT_EQ(ShownType(), "OverviewReport");
}

TEST_F(MainWindowTest, ClosingWritesTheSettingsBack) {
    OpenSmallProject();
    // Turning split panes off and the spider view on gives closing two non-default values to
    // store.
    window->Action(TMainAction::SplitPanes)->trigger(); // on by default
    window->Action(TMainAction::ViewSpiders)->trigger();
    window->move(40, 50);
    window->resize(900, 650);
    ASSERT_TRUE(window->close());

    // Rereads the stored file through a new settings object, not the window's own one.
    auto settings = CreateProgramSettings(std::make_unique<TSettingsBackend>(SettingsFile()));
    settings->LoadValues();
    EXPECT_FALSE(VarToBool(settings->Values().GetValue("SplitPanes")));
    // The spider view is stored as filter value 2.
    EXPECT_EQ(VarToInt(settings->Values().GetValue("LastSpiderFilter")), 2);
    TWindowPos pos;
    settings->RestoreWindowPos(pos);
    EXPECT_EQ(pos.Width, 900);
    EXPECT_EQ(pos.Height, 650);
    // The opened project is stored as the first recent entry.
    EXPECT_EQ(TSettingsBackend(SettingsFile()).ReadText(settings->GetKey() + "\\MRU", "MRU1"),
              home / "small.qfo");

    // The next window starts as this one ended.
    CreateWindow();
    // A new window restores both choices, and the session switch shows the spider caption.
    EXPECT_FALSE(window->Action(TMainAction::SplitPanes)->isChecked());
    EXPECT_TRUE(window->Action(TMainAction::ViewSpiders)->isChecked());
    EXPECT_EQ(window->Action(TMainAction::SwitchSessionType)->text().toStdString(), "Spiders (Assumed)");
}

TEST_F(MainWindowTest, TheMenuBarAndTheTitleShowCapitals) {
    CreateWindow();
    QStringList titles;
    for (QAction* title : window->menuBar()->actions())
        titles << title->text();
    EXPECT_EQ(titles, QStringList({"&FILE", "&BOOKMARKS", "&VIEW", "&TOOLS", "&HELP"}));
    EXPECT_EQ(window->windowTitle().toStdString(), "QUARRY FEN ORBIT");
}

TEST_F(MainWindowTest, ClosingDeletesTheRecentEntriesBeyondTheList) {
    // Recent entries sit under a subkey of the program's settings key.
    const std::string key = std::string(ProgramSettingsKey) + "\\MRU";
    {
        TSettingsBackend backend(SettingsFile());
        // An empty entry sits between two filled ones.
        for (const auto& [name, text] : {std::pair{"MRU1", "/a.qfo"}, {"MRU2", ""}, {"MRU3", "/c.qfo"}})
            backend.WriteText(key, name, text);
        backend.Flush();
    }
    CreateWindow();
    // Empty entries are skipped on load, so the list has two items.
    EXPECT_EQ(window->RecentProjects(), (std::vector<std::string>{"/a.qfo", "/c.qfo"}));
    ASSERT_TRUE(window->close());

    const TSettingsBackend stored(SettingsFile());
    const struct {
        const char* name;
        std::optional<std::string> text;
    } cases[] = {{"MRU1", "/a.qfo"}, {"MRU2", "/c.qfo"}, {"MRU3", std::nullopt}, {"MRU9", std::nullopt}};
    // Closing rewrites the list from MRU1 onward, so "/c.qfo" moves up to MRU2 and MRU3 is
    // deleted; MRU9 was never there.
    for (const auto& c : cases)
        EXPECT_EQ(stored.ReadText(key, c.name), c.text) << c.name;
}

TEST_F(MainWindowTest, TheSplashAnnouncesEveryReferenceFileAndThenTheWindow) {
    // The shipped data leave out the large address file; an empty one reads as no ranges.
    if (!std::filesystem::exists(GetIPToCityFileName()))
        std::ofstream(GetIPToCityFileName(), std::ios::binary);
    // Each preparation step is recorded and passed on to the splash so that the progress bar
    // advances.
    TSplash splash;
    std::vector<std::string> steps;
    ASSERT_TRUE(PrepareProgram(prompter, [&](std::string_view text) {
        steps.emplace_back(text);
        splash.Step(text);
    })) << (prompter.Messages.empty() ? "" : prompter.Messages.front());
    // The step count matches the splash's fixed count, so the bar ends full.
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(TSplash::Steps));
    EXPECT_EQ(steps.front(), "Loading resolved domains...");
    EXPECT_EQ(steps.back(), "Initializing...");
    const auto* bar = splash.findChild<QProgressBar*>();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(MainWindowTest, AtTheScreensSizeEveryToolbarButtonShowsWithItsCaption) {
    CreateWindow();
    window->resize(1280, 800);
    auto* toolbar = window->findChild<QToolBar*>("TBMain");
    // Waits for the toolbar to take the window's width after the resize before measuring its
    // buttons.
    QTRY_COMPARE_WITH_TIMEOUT(toolbar->width(), window->width(), StateWaitMilliseconds);
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget* button = toolbar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        // Actions without text are named in failures by their button's object name.
        const QString caption = action->text().isEmpty() ? button->objectName() : action->text();
        EXPECT_TRUE(button->isVisible()) << caption.toStdString();
        // No button may extend past the toolbar's contents.
        EXPECT_LE(button->geometry().right(), toolbar->contentsRect().right()) << caption.toStdString();
        if (auto* tool = qobject_cast<QToolButton*>(button); tool && !tool->icon().isNull()) {
            // Buttons with an icon show their caption beside it.
            EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << caption.toStdString();
        }
    }
    // Nothing waits behind the overflow chevron.
    auto* overflow = toolbar->findChild<QToolButton*>("qt_toolbar_ext_button");
    EXPECT_TRUE(!overflow || !overflow->isVisible());
}

TEST_F(MainWindowTest, TheSessionSwitchesShowTheChoiceInForce) {
    CreateWindow();
    // Choosing a session basis or type must show that choice's caption and the same icon on its
    // switch button.
    const struct {
        TMainAction choice;
        TMainAction button;
        const char* caption;
    } cases[] = {
        {TMainAction::BasedOnVisitors, TMainAction::SwitchSessionBase, "IP only"},
        {TMainAction::BasedOnSessions, TMainAction::SwitchSessionBase, "IP/Timeout"},
        {TMainAction::ViewJavaScript, TMainAction::SwitchSessionType, "JavaScript Only"},
        {TMainAction::ViewAll, TMainAction::SwitchSessionType, "All Sessions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(MainActionInfo(c.choice).Name);
        window->Action(c.choice)->trigger();
        QAction* button = window->Action(c.button);
        EXPECT_EQ(button->text().toStdString(), c.caption);
        EXPECT_FALSE(button->icon().isNull());
        // Equal cache keys mean the switch shows the chosen action's own icon.
        EXPECT_EQ(button->icon().cacheKey(), window->Action(c.choice)->icon().cacheKey());
    }
}

TEST_F(MainWindowTest, AModifiedProjectIsOfferedForSavingBeforeClosing) {
    OpenSmallProject();
    struct Case {
        TYesNoCancel answer;
        std::string saveAs; // the name the save dialog answers with
        bool closes;
    };
    // Cancel and both failed saves keep the window open; only No closes it without saving.
    const Case cases[] = {
        {TYesNoCancel::Cancel, "", false},
        {TYesNoCancel::Yes, "", false},                            // Save As cancelled
        {TYesNoCancel::Yes, home / "no-such-folder/x.qfo", false}, // saving failed
        {TYesNoCancel::No, "", true},
    };
    for (const Case& c : cases) {
        // Reset before each case, because a refused close leaves the window up with the earlier
        // state.
        CurrentProject.FileName = "Unnamed.qfo";
        ProjectModified = true;
        prompter.YesNoCancel = {c.answer};
        prompter.FileNames = {c.saveAs};
        // close returns whether the window actually closed; each case must first ask the fixed
        // save question.
        EXPECT_EQ(window->close(), c.closes) << c.saveAs;
        EXPECT_EQ(prompter.Questions.back(),
                  "File \"Unnamed.qfo\" is not saved.\rDo you want to save it now?");
    }

    // A new window after the No case closed the previous one; saving to a writable path lets it
    // close and clears the modified flag.
    CreateWindow();
    ProjectModified = true;
    prompter.YesNoCancel = {TYesNoCancel::Yes};
    prompter.FileNames = {home / "saved.qfo"};
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(std::filesystem::exists(home / "saved.qfo"));
    EXPECT_FALSE(ProjectModified);
}

TEST_F(MainWindowTest, ThePageTaggingHintShowsOnceTheTutorialIsOffUntilTurnedOff) {
    CreateWindow();
    const std::string project = WriteProject(SmallLog());
    TKeyValues& settings = GetRegistryCenter().Values();
    // While the tutorial runs, the page tagging hint does not ask.
    window->OpenProjectFile(project); // the tutorial runs
    EXPECT_TRUE(prompter.Questions.empty());

    settings.SetValue("TutStart", false);
    // Yes means "Don't warn me again", which is stored as DontShowHybridWarning.
    prompter.YesNo = {true}; // "Don't warn me again"
    window->OpenProjectFile(project);
    EXPECT_EQ(prompter.Questions, std::vector<std::string>{"Page tagging not detected"});
    EXPECT_TRUE(VarToBool(settings.GetValue("DontShowHybridWarning")));
    // Turned off, it asks no more.
    window->OpenProjectFile(project);
    EXPECT_EQ(prompter.Questions.size(), 1u);
}

TEST_F(MainWindowTest, ShiftOrTheSettingShowTheOpenChoices) {
    CreateWindow();
    const std::string project = WriteProject(SmallLog());
    // The setting asks for the open choices on a plain open; no answer cancels the open and
    // records a single false.
    GetRegistryCenter().Values().SetValue("ShowOpenTasks", true);
    prompter.OpenModes = {std::nullopt}; // cancelled
    window->OpenProjectFile(project);
    EXPECT_EQ(prompter.OpenModeAsked, std::vector<bool>{false});
    // A cancelled choice loads nothing and leaves the bare title.
    EXPECT_FALSE(CurrentModel);
    EXPECT_EQ(window->windowTitle().toStdString(), "QUARRY FEN ORBIT");

    // Choosing to skip the download opens the project as usual.
    prompter.OpenModes = {TOpenMode::SkipDownload};
    window->OpenProjectFile(project);
    EXPECT_EQ(ShownType(), "OverviewReport");
}

} // namespace
} // namespace qfo::test
