/*
 * Drives the main window's commands end to end: clipboard analysis, dropped and opened files,
 * bookmarks, the home screen's recent list and links, shell targets and dialogs. Each test creates
 * the window and then acts through its actions, tree selection or home labels. It checks the
 * shared CurrentProject, CurrentModel and ProjectModified together with what the fixture's
 * prompter and shell recorded. Prompter answers are queued before the action that asks, so each
 * question meets a prepared reply, and modal dialogs are answered by callbacks queued on the event
 * loop before they open.
 */
#include "model/Location.h"
#include "platform/DataFolders.h"
#include "reports/ReportTree.h"
#include "ui/DialogFixture.h"
#include "ui/mainwindow/HomeScreen.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

namespace qfo::test {
namespace {

class MainActionsTest : public TWindowFixture {
protected:
    void Trigger(TMainAction action) { window->Action(action)->trigger(); }

    // Joins each location's folder and wildcard; for a location made from one file this gives that
    // file's full path, which is why it can be compared with the paths WriteLog returns.
    std::vector<std::string> LocationFiles() const {
        std::vector<std::string> files;
        for (int i = 0; i < CurrentProject.GetLocationCount(); ++i) {
            TLocation& location = CurrentProject.GetLocation(i);
            files.push_back(location.GetLogFileFolder() + location.GetLogFileWildcard());
        }
        return files;
    }

    // A second log of the small project's lines, beside it.
    std::string WriteLog(const std::string& name) {
        // Binary mode writes the small log's bytes unchanged, with no newline translation, so the
        // copy reads exactly like the project's own log.
        std::ofstream(home / name, std::ios::binary) << SmallLog();
        return home / name;
    }

    QTreeWidget& Tree() const { return *window->findChild<QTreeWidget*>("TreeView1"); }
    // Scans the whole tree for the node whose UserRole data is BookmarksNodeIndex and returns its
    // child-th child. QTreeWidgetItem::child gives nullptr for an index past the end, so the
    // deletion checks can expect nullptr once the last bookmark is gone; with no bookmarks node at
    // all the result is nullptr as well.
    QTreeWidgetItem* BookmarkNode(int child) const {
        for (QTreeWidgetItemIterator it(&Tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == BookmarksNodeIndex)
                return (*it)->child(child);
        return nullptr;
    }
    QLabel* HomeLabel(const QString& name) const { return window->HomeScreen().findChild<QLabel*>(name); }
    // Walks Recent1, Recent2, ... up to the first missing number, but keeps only labels visible
    // within the home screen, so a label that exists but is hidden is left out.
    std::vector<std::string> RecentCaptions() const {
        std::vector<std::string> captions;
        for (int i = 1; QLabel* label = HomeLabel(QString("Recent%1").arg(i)); ++i)
            if (label->isVisibleTo(&window->HomeScreen()))
                captions.push_back(label->text().toStdString());
        return captions;
    }
};

TEST_F(MainActionsTest, ClipboardLinesBecomeATemporaryLogAndAreAnalysed) {
    struct Case {
        std::string Text;
        bool Answer;
        std::string Message;  // an error shown instead of the question
        std::string Question; // the end of the question asked
        bool Opened;
    };
    const std::string first = LogLine(1, 10, 3600);
    const std::string second = LogLine(2, 10, 3700);
    // Two lines show whole, each followed by "...", without the total.
    const std::string twoShown =
        first.substr(0, first.size() - 1) + "...\r" + second.substr(0, second.size() - 1) + "...\r";
    const std::string twoLines = first + second;
    const std::string longLine = LogLine(3, 10, 3800, "/" + std::string(200, 'a'));
    // Text with no log lines and text led by binary bytes are refused with a message and never
    // ask. Two lines answered No ask but open nothing; answered Yes they open. The 120-line small
    // log's preview ends with its total, and a line with a 200-character path shows only its first
    // 140 characters and then "...".
    const Case cases[] = {
        {"just some words\nand more\n", true, "The clipboard holds no log lines.", "", false},
        {"GIF89a\x01\x02\x03" + twoLines, true, "The clipboard holds binary data, not log lines.", "", false},
        {twoLines, false, "", twoShown, false},
        {twoLines, true, "", twoShown, true},
        {SmallLog(), true, "", "...\r\r(Total 120 lines)", true},
        {longLine, true, "", "\r\r" + longLine.substr(0, 140) + "...\r", true},
    };
    CreateWindow();
    // An empty clipboard leaves the action disabled. A disabled QAction ignores trigger, so the
    // loop's triggers work only because setting text enables it again.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(window->Action(TMainAction::AnalyzeFromClipboard)->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 20));
        // Each case starts from a new project with no model, cleared prompter records and one
        // queued answer, so no result carries over from the previous case.
        CurrentProject.NewProject();
        CurrentModel.reset();
        prompter.Messages.clear();
        prompter.Questions.clear();
        prompter.YesNo = {c.Answer};
        QGuiApplication::clipboard()->setText(QString::fromStdString(c.Text));
        Trigger(TMainAction::AnalyzeFromClipboard);
        if (!c.Message.empty()) {
            EXPECT_EQ(prompter.Messages, std::vector<std::string>{c.Message});
            EXPECT_TRUE(prompter.Questions.empty());
        } else {
            ASSERT_EQ(prompter.Questions.size(), 1u);
            const std::string& question = prompter.Questions[0];
            EXPECT_TRUE(question.starts_with("Do you want to analyze lines currently in clipboard?\r\r"));
            EXPECT_TRUE(question.ends_with(c.Question)) << question;
        }
        EXPECT_EQ(CurrentModel != nullptr, c.Opened);
        if (!c.Opened)
            continue;
        // An analysed clipboard becomes a single location: a file whose name starts with clipbrd-
        // in the temp folder, written to disk, read with last days 0 like dropped logs, and shown
        // at once.
        ASSERT_EQ(CurrentProject.GetLocationCount(), 1);
        TLocation& location = CurrentProject.GetLocation(0);
        EXPECT_EQ(location.GetLogFileFolder(), GetTempFolder());
        EXPECT_TRUE(location.GetLogFileWildcard().starts_with("clipbrd-"));
        EXPECT_EQ(CurrentProject.GetLastDays(), 0);
        EXPECT_TRUE(std::filesystem::is_regular_file(LocationFiles()[0]));
        EXPECT_NE(ShownReport(), nullptr);
    }
}

TEST_F(MainActionsTest, ClipboardAndDropOfferToSaveAModifiedProjectFirst) {
    CreateWindow();
    const std::string log = WriteLog("other.log");
    QGuiApplication::clipboard()->setText(QString::fromStdString(SmallLog()));
    for (const auto& run : std::vector<std::function<void()>>{
             [&] { Trigger(TMainAction::AnalyzeFromClipboard); },
             [&] { window->OpenDroppedFiles({QString::fromStdString(log)}); }}) {
        // The project is marked modified by hand with a visible change. The queued Cancel must
        // stop the clipboard and the drop alike before anything replaces the project, so the
        // domain survives and no model appears.
        CurrentProject.NewProject();
        CurrentProject.SetOwnDomain("kept.example");
        ProjectModified = true;
        prompter.Questions.clear();
        prompter.YesNoCancel = {TYesNoCancel::Cancel};
        run();
        ASSERT_FALSE(prompter.Questions.empty());
        EXPECT_TRUE(prompter.Questions[0].ends_with("Do you want to save it now?"));
        EXPECT_EQ(CurrentProject.GetOwnDomain(), "kept.example");
        EXPECT_FALSE(CurrentModel);
    }
}

TEST_F(MainActionsTest, DroppedLogsBecomeOneLocationEachAndReadAllDates) {
    CreateWindow();
    // Written in the order c, a, b, the logs must come back as locations in the dropped order, not
    // sorted by name.
    const std::vector<std::string> logs{WriteLog("c.log"), WriteLog("a.log"), WriteLog("b.log")};
    window->OpenDroppedFiles(
        {QString::fromStdString(logs[0]), QString::fromStdString(logs[1]), QString::fromStdString(logs[2])});
    EXPECT_EQ(LocationFiles(), logs);
    EXPECT_EQ(CurrentProject.GetLastDays(), 0);
    EXPECT_NE(ShownReport(), nullptr);
    EXPECT_TRUE(prompter.Messages.empty());
}

TEST_F(MainActionsTest, DroppingAFolderOrAMissingFileSaysSoAndOpensNothing) {
    CreateWindow();
    std::filesystem::create_directory(home / "logs");
    const std::string log = WriteLog("good.log");
    // Each drop mixes a good log with one bad name, and the one bad name stops the whole drop with
    // a single message and no model, whether it comes before or after the good log; a folder gets
    // its own message, and a missing file is named in "File not found".
    const struct {
        QStringList Dropped;
        std::string Message;
    } cases[] = {
        {{QString::fromStdString(log), QString::fromStdString(home / "logs")},
         "\"" + (home / "logs") + "\" is a folder. Drop log files or a project file."},
        {{QString::fromStdString(log), QString::fromStdString(home / "gone.log")},
         "File not found (" + (home / "gone.log") + ")"},
        {{QString::fromStdString(home / "gone.QFO"), QString::fromStdString(log)},
         "File not found (" + (home / "gone.QFO") + ")"},
    };
    for (const auto& c : cases) {
        prompter.Messages.clear();
        window->OpenDroppedFiles(c.Dropped);
        EXPECT_EQ(prompter.Messages, std::vector<std::string>{c.Message});
        EXPECT_FALSE(CurrentModel);
    }
}

TEST_F(MainActionsTest, ADroppedProjectFileOpensAsTheProject) {
    CreateWindow();
    const std::string project = WriteProject(SmallLog());
    // The project file comes first among the dropped names; it opens as the project and becomes
    // the only recent entry.
    window->OpenDroppedFiles({QString::fromStdString(project), QString::fromStdString(home / "ignored.log")});
    EXPECT_EQ(CurrentProject.FileName, project);
    EXPECT_NE(ShownReport(), nullptr);
    EXPECT_EQ(window->RecentProjects(), std::vector<std::string>{project});
}

TEST_F(MainActionsTest, OpeningALogFileMakesAOneLocationProjectWithTheDefaultPeriod) {
    CreateWindow();
    const std::string log = WriteLog("opened.log");
    // A fresh project's NewProject gives the default period, so a log opened through FileOpen must
    // carry that same last-days value, unlike the 0 given to drops and the clipboard.
    TQFOFile fresh;
    fresh.NewProject();
    prompter.FileNames = {log};
    Trigger(TMainAction::FileOpen);
    EXPECT_EQ(LocationFiles(), std::vector<std::string>{log});
    EXPECT_EQ(CurrentProject.GetLastDays(), fresh.GetLastDays());
}

TEST_F(MainActionsTest, BookmarksAreUpdatedFromTheShownReportAndDeletedOnYes) {
    CreateWindow();
    const std::string project = WriteProject(SmallLog());
    {
        // The bookmark is saved into the project file before the window opens it, so it appears
        // under the bookmarks node. Selecting it shows its report, and UpdateBookmark copies the
        // changed SORT back into the project and marks it modified.
        TQFOFile file;
        file.Load(project);
        file.AddBookmark("Sessions", "REPORTTYPE=SessionReport\r\nREPORTINDEX=40\r\nREPORTDESC=Sessions");
        file.Save();
    }
    window->OpenProjectFile(project);
    Tree().setCurrentItem(BookmarkNode(0));
    ASSERT_EQ(ShownType(), "SessionReport");
    ShownReport()->Params.SetValue("SORT", "3");
    EXPECT_TRUE(window->Action(TMainAction::UpdateBookmark)->isEnabled());
    Trigger(TMainAction::UpdateBookmark);
    EXPECT_TRUE(ProjectModified);
    ASSERT_EQ(CurrentProject.GetNumberOfBookmarks(), 1);
    EXPECT_NE(CurrentProject.GetBookmark(0).Params.find("SORT=3"), std::string::npos);

    // No keeps the node. With Yes the delete runs on the node selected again, and BookmarkNode(0)
    // becomes nullptr because no child is left.
    prompter.YesNo = {false};
    Trigger(TMainAction::DeleteBookmark);
    EXPECT_EQ(prompter.Questions.back(), "Are you sure you want to delete bookmark 'Sessions'?");
    EXPECT_NE(BookmarkNode(0), nullptr);
    prompter.YesNo = {true};
    Tree().setCurrentItem(BookmarkNode(0));
    Trigger(TMainAction::DeleteBookmark);
    EXPECT_EQ(BookmarkNode(0), nullptr);
    EXPECT_EQ(CurrentProject.GetNumberOfBookmarks(), 0);
}

TEST_F(MainActionsTest, AddingAndRenamingABookmarkStoreTheConfirmedName) {
    CreateWindow();
    window->OpenProjectFile(WriteProject(SmallLog()));
    for (QTreeWidgetItemIterator it(&Tree()); *it; ++it)
        if ((*it)->text(0) == "Sessions")
            Tree().setCurrentItem(*it);
    ASSERT_EQ(ShownType(), "SessionReport");
    const std::string description(ShownReport()->Params.Value("REPORTDESC"));
    // Queues a handler for the next dialog: it checks that the name field comes prefilled,
    // replaces the text with the given name and presses the named button.
    const auto answer = [](const char* name, const char* button) {
        WhenDialogShows([=](QDialog& dialog) {
            EXPECT_FALSE(Child<QLineEdit>(dialog, "edName").text().isEmpty());
            Child<QLineEdit>(dialog, "edName").setText(name);
            Child<QPushButton>(dialog, button).click();
        });
    };
    // Cancel adds no bookmark and leaves the project unmodified. OK then stores the typed name
    // both as the node's text and as REPORTDESC, in place of the report's own description.
    answer("Dropped", "CancelBtn");
    Trigger(TMainAction::AddBookmark);
    EXPECT_EQ(BookmarkNode(0), nullptr);
    EXPECT_FALSE(ProjectModified);

    answer("Evening sessions", "OkBtn");
    Trigger(TMainAction::AddBookmark);
    ASSERT_NE(BookmarkNode(0), nullptr);
    EXPECT_EQ(BookmarkNode(0)->text(0).toStdString(), "Evening sessions");
    EXPECT_TRUE(ProjectModified);
    ASSERT_EQ(CurrentProject.GetNumberOfBookmarks(), 1);
    EXPECT_NE(CurrentProject.GetBookmark(0).Params.find("REPORTDESC=Evening sessions"), std::string::npos);
    EXPECT_EQ(CurrentProject.GetBookmark(0).Params.find("REPORTDESC=" + description), std::string::npos);

    // EditBookmark renames the selected bookmark through the same dialog, changing both the node
    // and the stored REPORTDESC.
    Tree().setCurrentItem(BookmarkNode(0));
    answer("Night sessions", "OkBtn");
    Trigger(TMainAction::EditBookmark);
    EXPECT_EQ(BookmarkNode(0)->text(0).toStdString(), "Night sessions");
    EXPECT_NE(CurrentProject.GetBookmark(0).Params.find("REPORTDESC=Night sessions"), std::string::npos);
}

TEST_F(MainActionsTest, TheHomeScreenListsRecentProjectsAndOpensThem) {
    CreateWindow();
    EXPECT_TRUE(window->HomeScreenShown());
    EXPECT_TRUE(RecentCaptions().empty());
    EXPECT_NE(HomeLabel("ShiftHint"), nullptr);

    // The recent list is most recent first: opening other.qfo and then small.qfo lists small.qfo
    // as 1. Clicking entry 2 opens other.qfo and moves it to the top.
    const std::string project = WriteProject(SmallLog());
    const std::string other = WriteProject(SmallLog(), "other.qfo");
    window->OpenProjectFile(other);
    window->OpenProjectFile(project);
    EXPECT_FALSE(window->HomeScreenShown());
    Trigger(TMainAction::QuickStart);
    EXPECT_TRUE(window->HomeScreenShown());
    EXPECT_EQ(RecentCaptions(), (std::vector<std::string>{"1 - small.qfo", "2 - other.qfo"}));
    EXPECT_EQ(HomeLabel("Recent2")->toolTip().toStdString(), other);

    QTest::mouseClick(HomeLabel("Recent2"), Qt::LeftButton);
    EXPECT_EQ(CurrentProject.FileName, other);
    EXPECT_FALSE(window->HomeScreenShown());
    EXPECT_EQ(RecentCaptions(), (std::vector<std::string>{"1 - other.qfo", "2 - small.qfo"}));

    // With its file removed, opening the entry only reports "File not found"; the entry stays, so
    // two captions remain.
    std::filesystem::remove(project);
    prompter.Messages.clear();
    window->HomeScreenCommand(HomeOpenRecent, project);
    EXPECT_EQ(prompter.Messages, std::vector<std::string>{"File not found (" + project + ")"});
    EXPECT_EQ(RecentCaptions().size(), 2u);
}

TEST_F(MainActionsTest, RecentEntriesAreRemovedByExactPathOrAllTogether) {
    CreateWindow();
    const std::string project = WriteProject(SmallLog());
    window->OpenProjectFile(project);
    window->OpenProjectFile(WriteProject(SmallLog(), "other.qfo"));
    // The entry's menu carries the entry it was opened on; No keeps the list.
    QMenu* menu = window->HomeScreen().RecentMenu(1);
    const auto item = [menu](const char* text) {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return static_cast<QAction*>(nullptr);
    };
    // The list is other.qfo, small.qfo, so index 1 is small.qfo. No keeps both entries and Yes
    // removes small.qfo, leaving "1 - other.qfo"; Remove All with Yes then empties both the list
    // and the screen.
    prompter.YesNo = {false};
    item("&Remove")->trigger();
    EXPECT_EQ(window->RecentProjects().size(), 2u);
    EXPECT_EQ(prompter.Questions.back(),
              "Are you sure you want to remove this item from the recent files list?");
    prompter.YesNo = {true};
    // The second call's result is not kept: item keeps looking up actions in the menu returned by
    // the first call.
    window->HomeScreen().RecentMenu(1);
    item("&Remove")->trigger();
    EXPECT_EQ(RecentCaptions(), std::vector<std::string>{"1 - other.qfo"});
    prompter.YesNo = {true};
    item("Remove &All")->trigger();
    EXPECT_TRUE(window->RecentProjects().empty());
    EXPECT_TRUE(RecentCaptions().empty());
}

TEST_F(MainActionsTest, HomeScreenLinksRunTheirCommands) {
    CreateWindow();
    const struct {
        const char* Caption;
        std::string Effect;
    } cases[] = {
        {"View Online Demos", "https://www.marrowby.example/qfo/demos/"},
        {"View Introduction", "https://www.marrowby.example/qfo/introduction/"},
    };
    // Each link label is found by its caption and clicked, and the shell's last recorded target
    // must be that link's address.
    for (const auto& c : cases) {
        for (QLabel* label : window->HomeScreen().findChildren<QLabel*>())
            if (label->text() == c.Caption)
                QTest::mouseClick(label, Qt::LeftButton);
        ASSERT_FALSE(shell.Opened.empty());
        EXPECT_EQ(shell.Opened.back(), c.Effect);
    }
    const std::string log = WriteLog("picked.log");
    // Open Existing Project goes through the file prompt, and the queued log becomes the project's
    // single location.
    prompter.FileNames = {log};
    for (QLabel* label : window->HomeScreen().findChildren<QLabel*>())
        if (label->text() == "Open Existing Project")
            QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(LocationFiles(), std::vector<std::string>{log});
}

TEST_F(MainActionsTest, FoldersAndWebLinksGoToTheShell) {
    CreateWindow();
    const struct {
        TMainAction Action;
        std::string Opened;
    } cases[] = {
        {TMainAction::UserData, GetUserDataFolder()},
        {TMainAction::AllUsersData, GetCommonDataFolder()},
        {TMainAction::Web, "https://www.marrowby.example/"},
        {TMainAction::Feedback, "https://www.marrowby.example/support/"},
        {TMainAction::Email, "mailto:support@marrowby.example?subject=Quarry%20Fen%20Orbit%20comment"},
    };
    // Each action must hand its folder or web address to the shell; only the last recorded target
    // is checked.
    for (const auto& c : cases) {
        Trigger(c.Action);
        ASSERT_FALSE(shell.Opened.empty()) << MainActionInfo(c.Action).Name;
        EXPECT_EQ(shell.Opened.back(), c.Opened) << MainActionInfo(c.Action).Name;
    }
    // No crash log anywhere: nothing opens.
    shell.Opened.clear();
    Trigger(TMainAction::ErrorLogFile);
    EXPECT_TRUE(shell.Opened.empty());
}

TEST_F(MainActionsTest, DialogCommandsOpenTheirDialogs) {
    CreateWindow();
    const std::pair<TMainAction, const char*> cases[] = {
        {TMainAction::FileProperties, "ProjectPropertiesDialog"},
        {TMainAction::Options, "OptionsDialog"},
        {TMainAction::EditGoals, "GoalEditorDialog"},
        {TMainAction::HostResolving, "TResolvingForm"},
        {TMainAction::OS, "DataFileEditorDialog"},
        {TMainAction::SpiderDomains, "DataFileEditorDialog"},
    };
    for (const auto& [action, dialog] : cases) {
        QString opened;
        // The dialogs are modal: look at the one on show, then cancel it.
        QTimer::singleShot(0, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->metaObject()->className();
                modal->close();
            }
        });
        Trigger(action);
        // Only a part of the class name has to match, so "opened" passes whenever it contains the
        // expected name.
        EXPECT_TRUE(opened.contains(dialog))
            << MainActionInfo(action).Name << " opened " << opened.toStdString();
    }
}

} // namespace
} // namespace qfo::test
