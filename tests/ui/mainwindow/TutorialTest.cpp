/*
 * Exercises the tutorial balloon: a welcome shown by the start timer, a chain of steps that
 * advance with the reports the user opens, and a separate series inside the project dialog.
 * TutorialStep reports the window's progress through the chain, OpenTutorial finds the balloon on
 * show, and the registry values TutStart and TutProject turn the two series on or off. Each test
 * starts with FirstStart and AutoCheck set false and ends by closing any balloon.
 */
#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "reports/ParamList.h"
#include "support/StateWait.h"
#include "ui/DialogFixture.h"
#include "ui/WindowFixture.h"
#include "ui/mainwindow/TutorialBalloon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace qfo::test {
namespace {

// Expected balloon texts, compared verbatim with the label's rich text, so any change of wording
// or markup has to be made here as well.
constexpr const char* WelcomeText =
    "<b>Welcome to Quarry Fen Orbit!</b><br /><br />For quick start, drag one or few of your log files and "
    "drop "
    "them anywhere in this area. You can do that right now.<br /><br />Alternatively, you can click <b>Load "
    "Sample Data</b> option to view imaginary stats.";
constexpr const char* FirstStepText = "Select reports you wish to view here...";
constexpr const char* PagesStepText =
    "You can see list of website pages here. <b>Click one of the items</b> in the list to drill deeper into "
    "statistics.";
constexpr const char* SessionsStepText = "Now you see the list of all sessions that visited selected file.";
constexpr const char* LastStepText = "Here you can see all details available on selected individual "
                                     "session.<br /><br />The principle described "
                                     "here can be applied for pretty much any report in Quarry Fen Orbit. "
                                     "Try it out and please don't hesitate to "
                                     "contact us if you have any troubles.";

class TutorialTest : public TWindowFixture {
protected:
    void SetUp() override {
        TWindowFixture::SetUp();
        CreateWindow();
        Settings().SetValue("FirstStart", false);
        Settings().SetValue("AutoCheck", false);
    }
    // Runs even when an ASSERT ends a test early, so no balloon is left open for the next test.
    ~TutorialTest() override { CloseTutorial(); }

    static TKeyValues& Settings() { return GetRegistryCenter().Values(); }
    // Both helpers look the balloon up again on every call, since a step may replace or close it,
    // and dereference what they find, so a balloon must be open.
    static QString Shown(const char* name) { return OpenTutorial()->findChild<QLabel*>(name)->text(); }
    static QPushButton& NextButton() { return *OpenTutorial()->findChild<QPushButton*>("NextButton"); }

    // The node chosen in the tree, or with further lines the sessions or hits a drill-down opens.
    void ShowNode(int index, const std::string& more) {
        if (more.empty()) {
            window->SelectReport(index, false, false);
            return;
        }
        // Node 40 opens as a session report, any other node as a list of log items; for example
        // ShowNode(40, "VISITEDFILE=/page1.html") builds the lines REPORTTYPE=SessionReport,
        // REPORTINDEX=40 and VISITEDFILE=/page1.html.
        const std::string type = index == 40 ? "SessionReport" : "LogItemsReport";
        TParamList list = TParamList::FromText("REPORTTYPE=" + type +
                                               "\r\nREPORTINDEX=" + std::to_string(index) + "\r\n" + more);
        window->GetActiveReportManager().ShowReport(list);
    }
};

TEST_F(TutorialTest, EachStepFollowsTheReportItsStepBeforeAskedFor) {
    window->OpenProjectFile(WriteProject(SmallLog())); // the Overview
    ASSERT_TRUE(OpenTutorial());
    // Opening a project starts the chain at step 1 with the first tip.
    EXPECT_EQ(window->TutorialStep(), 1u);
    EXPECT_EQ(Shown("HTMLabel1"), FirstStepText);
    EXPECT_EQ(Shown("TitleBar").trimmed(), "Getting Started");
    // The balloon leaves the window active: its keys work, and dialogs are not the balloon's to take along.
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    // The first tips lead on by Next; the last waits for the user's choice.
    EXPECT_TRUE(NextButton().isVisible());
    NextButton().click();
    EXPECT_EQ(Shown("HTMLabel1"), "...and adjust live filters (parameters) here.");
    NextButton().click();
    EXPECT_EQ(Shown("HTMLabel1"), "<b>Try it now.</b> Select <b>Pages</b> report.");
    EXPECT_FALSE(NextButton().isVisible());

    struct Case {
        int node;
        std::string more;
        unsigned step; // the step on show afterwards
        const char* text;
    };
    // The cases run in order on one window, each depending on the step left by those before: here
    // node 13 moves step 1 to 2, the sessions of a named file move 2 to 3, and the hits of a named
    // session move 3 to 4, while the other cases leave the step as it was.
    const Case cases[] = {
        {40, "", 1, nullptr},                                // sessions before the pages
        {41, "SESSIONTIME=10/05/2015 01:00:00", 1, nullptr}, // a session before the pages
        {0, "", 1, nullptr},                                 // the Overview again shows no step again
        {3, "", 1, nullptr},                                 // a trend is no list of files
        {13, "", 2, PagesStepText},                          // queries serve as well as pages
        {8, "", 2, nullptr},                                 // no step twice
        {41, "SESSIONTIME=10/05/2015 01:00:00", 2, nullptr},
        {40, "", 2, nullptr}, // the sessions of no file
        {40, "VISITEDFILE=/page1.html", 3, SessionsStepText},
        {41, "", 3, nullptr}, // the hits of no session
        {41, "SESSIONTIME=10/05/2015 01:00:00", 4, LastStepText},
        {0, "", 4, nullptr}, // once through, nothing starts over
    };
    for (const Case& c : cases) {
        // When a case expects no new text, the balloon must still show what it showed before the
        // node was opened.
        const QString before = Shown("HTMLabel1");
        ShowNode(c.node, c.more);
        EXPECT_EQ(window->TutorialStep(), c.step) << c.node << " " << c.more;
        ASSERT_TRUE(OpenTutorial());
        EXPECT_EQ(Shown("HTMLabel1"), c.text ? QString(c.text) : before) << c.node << " " << c.more;
    }
    // The last step closes by itself or by its button.
    EXPECT_TRUE(NextButton().isVisible());
    EXPECT_EQ(NextButton().text(), "Close");
}

TEST_F(TutorialTest, OffItShowsNothingUntilTheTutorialsAreReset) {
    Settings().SetValue("TutStart", false);
    // Calls the start timer's handler directly, so the welcome would have been shown already had
    // TutStart been on.
    window->Timer1Timer();
    window->OpenProjectFile(WriteProject(SmallLog()));
    ShowNode(8, "");
    EXPECT_FALSE(OpenTutorial());
    EXPECT_EQ(window->TutorialStep(), 0u);

    // Resetting sets TutStart back on, after which selecting the Overview starts the chain again
    // at step 1.
    window->Action(TMainAction::ResetTutorials)->trigger();
    EXPECT_TRUE(VarToBool(Settings().GetValue("TutStart")));
    ShowNode(0, "");
    ASSERT_TRUE(OpenTutorial());
    EXPECT_EQ(window->TutorialStep(), 1u);
}

TEST_F(TutorialTest, TheStartTimerWelcomesInTheMiddleOfTheWindow) {
    window->resize(800, 600);
    window->Timer1Timer();
    ASSERT_TRUE(OpenTutorial());
    // The welcome is step 0, has no Next button, and its centre must lie within two pixels,
    // counted along both axes, of the window's centre.
    EXPECT_EQ(window->TutorialStep(), 0u);
    EXPECT_EQ(Shown("HTMLabel1"), WelcomeText);
    EXPECT_FALSE(NextButton().isVisible());
    const QPoint middle = window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2));
    EXPECT_LE((OpenTutorial()->geometry().center() - middle).manhattanLength(), 2);

    // Unchecking "Don't show again" keeps the tutorial on; checking it ends the tutorial.
    OpenTutorial()->findChild<QCheckBox*>("DontShowCheckBox")->setChecked(true);
    // After the balloon closes, TutStart reads false, and a newly opened project shows no balloon.
    CloseTutorial();
    EXPECT_FALSE(VarToBool(Settings().GetValue("TutStart")));
    window->OpenProjectFile(WriteProject(SmallLog()));
    EXPECT_FALSE(OpenTutorial());
}

TEST_F(TutorialTest, TheProjectDialogLeadsThroughItsFieldsUntilTurnedOffOrReset) {
    Settings().SetValue("TutStart", false);
    // The cases share settings and run in order: the first pages through all three project tips
    // and ticks "Don't show again", turning TutProject off; the second then sees no balloon; the
    // third resets the tutorials first, sees the first tip again and leaves TutProject on.
    const struct {
        const char* when;
        bool reset;
        bool dontShowAgain;
        bool onAfter;
        std::vector<QString> texts; // the balloons shown, in order
    } cases[] = {
        {"first time",
         false,
         true,
         false,
         {"Use this window to define and save your projects, so you can use them later.<br /><br />Here you "
          "can add locations of your log files. They could be on your local disk or automatically downloaded "
          "from FTP/HTTP.",
          "Don't forget to limit dates that should be analyzed at the same time. Because of unique features, "
          "loading all log files at once might reduce performance.",
          "You can also remove some of hits that you are not interested in (<b>Global Filters</b> tab)."}},
        {"turned off", false, false, false, {}},
        {"reset",
         true,
         false,
         true,
         {"Use this window to define and save your projects, so you can use them later."}},
    };
    for (const auto& c : cases) {
        if (c.reset)
            window->Action(TMainAction::ResetTutorials)->trigger();
        std::vector<QString> shown;
        bool pointsAtTheList = false;
        // The handler runs for the dialog that the next trigger opens; all balloon checks happen
        // inside it because the balloon closes with the dialog.
        WhenDialogShows([&](QDialog& dialog) {
            if (c.texts.empty())
                QApplication::processEvents(); // the dialog's posted start, were it to start
            else
                QTRY_VERIFY_WITH_TIMEOUT(OpenTutorial(), StateWaitMilliseconds);
            if (!OpenTutorial())
                return;
            const auto* list = dialog.findChild<QWidget*>("FilesLB");
            // The balloon counts as pointing at the file list when its left edge lies at or right
            // of the list's right edge, both in global coordinates.
            pointsAtTheList =
                OpenTutorial()->geometry().left() >= list->mapToGlobal(QPoint(list->width(), 0)).x();
            // Collects each expected text, clicking Next between texts but not after the last, and
            // stops early if the balloon closes.
            for (std::size_t i = 0; i < c.texts.size() && OpenTutorial(); ++i) {
                shown.push_back(Shown("HTMLabel1"));
                if (i + 1 < c.texts.size())
                    NextButton().click();
            }
            if (OpenTutorial())
                OpenTutorial()->findChild<QCheckBox*>("DontShowCheckBox")->setChecked(c.dontShowAgain);
        });
        window->Action(TMainAction::FileProperties)->trigger();
        EXPECT_FALSE(OpenTutorial()) << c.when; // closed with the dialog
        ASSERT_EQ(shown.size(), c.texts.size()) << c.when;
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(c.texts[i])) << c.when << ": " << shown[i].toStdString();
        EXPECT_EQ(pointsAtTheList, !c.texts.empty()) << c.when;
        EXPECT_EQ(VarToBool(Settings().GetValue("TutProject")), c.onAfter) << c.when;
    }
}

} // namespace
} // namespace qfo::test
