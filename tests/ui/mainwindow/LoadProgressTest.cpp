#include "loading/LoaderFromLogFile.h"
#include "loading/building/GoalEvaluation.h"
#include "model/HitStore.h"
#include "model/SessionList.h"
#include "model/SettingsCatalogue.h"
#include "platform/OnExit.h"
#include "support/StateWait.h"
#include "ui/WindowFixture.h"

#include <QAction>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace qfo::test {
namespace {

// Beats of a timer of the window's thread, and what a goal evaluation saw of them.
std::atomic<int> heartbeats = 0;
std::atomic<bool> beatsDuringGoals = false;

// Goals are evaluated last in completing a model. This evaluation waits for two beats: they come only when
// the window handles its events while the model is completed. Bounded, so that a held loop fails the test
// rather than hanging it.
void AwaitHeartbeats(TQuarryModel&) {
    const int first = heartbeats.load();
    beatsDuringGoals = WaitForState([first] { return heartbeats.load() >= first + 2; });
}

// Set once the test acted on a load held at its steps: the load then goes on. Bounded, and once only, so that
// a test that never acts fails rather than hangs.
std::atomic<bool> acted = false;
void AwaitAction() {
    WaitForState([] { return acted.load(); });
    acted = true;
}

// Moves on 150 ms at every reading, so that every progress report of a load handles window events.
class TSteppingClock final : public TClock {
public:
    std::uint64_t TickCount() const override { return ticks_ += Step; }

    // 0 stops the clock: a load on the window's thread would handle events at its first report only.
    std::uint64_t Step = 150;

private:
    mutable std::uint64_t ticks_ = 0;
};

class LoadProgressTest : public TWindowFixture {
protected:
    LoadProgressTest() {
        services_ = std::make_unique<TAppServices>(
            TAppServices{[this] { return std::make_unique<TSettingsBackend>(SettingsFile()); }, prompter,
                         shell, stepping});
    }
    ~LoadProgressTest() override { SetLoadStepHook(nullptr); }

    // Holds the load at its first step until Acted: however the machine schedules the load and the window,
    // the test's action then finds the load reading.
    static void HoldLoadUntilActed() {
        acted = false;
        SetLoadStepHook(AwaitAction);
    }
    static void Acted() { acted = true; }

    // A log of some megabytes: the load reports its progress many times.
    static std::string LargeLog() {
        std::string text;
        for (int i = 0; i < LargeLogLines; ++i)
            text += LogLine(i % 2000, 10 + i / 20000, i % 80000,
                            "/a/rather/long/path/to/a/page" + std::to_string(i % 300) + ".html");
        return text;
    }

    // Runs the action once the load's progress shows, from inside the load's event handling, while the load
    // is held at its first step.
    void WhenLoading(std::function<void()> action) {
        HoldLoadUntilActed();
        ActWhenShown(std::move(action));
    }

    static constexpr int LargeLogLines = 60000;
    TSteppingClock stepping;

private:
    void ActWhenShown(std::function<void()> action) {
        QTimer::singleShot(0, window.get(), [this, action = std::move(action)] {
            if (window->LoadProgress().Shown() && window->LoadProgress().Bar().Position > 0) {
                action();
                Acted();
            } else {
                ActWhenShown(action);
            }
        });
    }
};

TEST_F(LoadProgressTest, StopCancelsTheLoadAndKeepsWhatWasRead) {
    CreateWindow();
    const std::string project = WriteProject(LargeLog());
    bool commandsHeld = false;
    bool stopShown = false;
    prompter.YesNo = {true}; // "Cancel operation?"
    WhenLoading([&] {
        commandsHeld = !window->Action(TMainAction::FileOpen)->isEnabled() &&
                       !window->Action(TMainAction::RefreshReport)->isEnabled() &&
                       !window->findChild<QTreeWidget*>("TreeView1")->isEnabled();
        auto* stop = window->findChild<QToolButton*>("ProgressStopItem");
        stopShown = stop->isVisible() && stop->isEnabled();
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    window->OpenProjectFile(project);

    EXPECT_TRUE(commandsHeld);
    EXPECT_TRUE(stopShown);
    EXPECT_EQ(prompter.Questions, std::vector<std::string>{"Cancel operation?"});
    ASSERT_TRUE(CurrentModel);
    EXPECT_GT(CurrentModel->Hits->Count(), 0);
    EXPECT_LT(CurrentModel->Hits->Count(), LargeLogLines);
    EXPECT_EQ(ShownType(), "OverviewReport");
    EXPECT_FALSE(window->Busy());
    EXPECT_TRUE(window->Action(TMainAction::FileOpen)->isEnabled());
    EXPECT_FALSE(window->LoadProgress().Shown());
    EXPECT_TRUE(prompter.Messages.empty());
}

// The lines are read aside: a timer of the window's thread beats on while they are, whatever the progress's
// pace, and the stop given after those beats finds the load reading (held at its first step meanwhile).
TEST_F(LoadProgressTest, TheWindowHandlesEventsWhileTheLinesAreRead) {
    CreateWindow();
    const std::string project = WriteProject(LargeLog());
    stepping.Step = 0;
    prompter.YesNo = {true}; // "Cancel operation?"
    HoldLoadUntilActed();
    int beatsWhileReading = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const TProgress& progress = window->LoadProgress();
        if (!progress.Shown() || progress.Bar().Position == 0 ||
            !progress.Bar().Caption.starts_with("Reading"))
            return;
        if (++beatsWhileReading == 3) {
            QTest::mouseClick(window->findChild<QToolButton*>("ProgressStopItem"), Qt::LeftButton);
            Acted();
        }
    });
    heartbeat.start();
    window->OpenProjectFile(project);

    EXPECT_GE(beatsWhileReading, 3);
    EXPECT_EQ(prompter.Questions, std::vector<std::string>{"Cancel operation?"});
    ASSERT_TRUE(CurrentModel);
    EXPECT_GT(CurrentModel->Hits->Count(), 0);
    EXPECT_LT(CurrentModel->Hits->Count(), LargeLogLines);
    EXPECT_EQ(ShownType(), "OverviewReport");
}

// The parse question of a load read aside is asked on the window's thread, and the load waits for the
// answer: "Yes" stops it right after the line that asked, with the problems shown.
TEST_F(LoadProgressTest, TheParseQuestionIsAskedOnTheWindowThreadAndWaitedFor) {
    CreateWindow();
    constexpr int GoodLines = 1000;
    std::string log;
    for (int i = 0; i < GoodLines; ++i)
        log += LogLine(i % 50, 10, i);
    for (int i = 0; i < 200; ++i)
        log += "not a line of any log " + std::to_string(i) + "\n";
    const std::string after = LargeLog();
    const std::string project = WriteProject(log + after);
    prompter.YesNo = {true};
    std::vector<std::thread::id> questionThreads;
    prompter.OnQuestion = [&] { questionThreads.push_back(std::this_thread::get_id()); };
    window->OpenProjectFile(project);

    ASSERT_EQ(prompter.Questions.size(), 1U);
    EXPECT_TRUE(prompter.Questions[0].starts_with("So far, Quarry Fen Orbit couldn't parse 101 out of 1101 "))
        << prompter.Questions[0];
    EXPECT_EQ(questionThreads, std::vector<std::thread::id>{std::this_thread::get_id()});
    ASSERT_TRUE(CurrentModel);
    EXPECT_EQ(CurrentModel->Hits->Count(), GoodLines);
    EXPECT_NE(window->findChild<QWidget*>("ParseProblemsWindow"), nullptr);
}

TEST_F(LoadProgressTest, TheWindowHandlesEventsWhileTheModelIsCompleted) {
    CreateWindow();
    const std::string project = WriteProject(LogLine(1, 10, 0) + LogLine(2, 10, 60) + LogLine(1, 11, 0));
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [] { ++heartbeats; });
    heartbeat.start();
    SetGoalEvaluation(AwaitHeartbeats);
    const TOnExit noGoals([] { SetGoalEvaluation(nullptr); });
    beatsDuringGoals = false;
    window->OpenProjectFile(project);

    EXPECT_TRUE(beatsDuringGoals);
    ASSERT_TRUE(CurrentModel);
    EXPECT_EQ(CurrentModel->Hits->Count(), 3);
    EXPECT_EQ(CurrentModel->TimedSessions->Count(), 3);
    EXPECT_EQ(ShownType(), "OverviewReport");
    EXPECT_FALSE(window->Busy());
    EXPECT_TRUE(prompter.Messages.empty());
}

// A broken stored mask is met by the load's workers: the window's thread tells it, once.
TEST_F(LoadProgressTest, AStoredInvalidMaskIsToldOnceOnTheWindowThread) {
    {
        auto settings = CreateProgramSettings(std::make_unique<TSettingsBackend>(SettingsFile()));
        settings->LoadValues();
        settings->Values().SetValue("PageWildcard", std::string("[stored-page-mask; *.html"));
        settings->SaveValues();
    }
    CreateWindow();
    window->OpenProjectFile(WriteProject(SmallLog()));

    ASSERT_TRUE(CurrentModel);
    EXPECT_EQ(CurrentModel->Hits->Count(), 120);
    const std::string told = "Invalid mask \"[stored-page-mask\" in a filter: it matches nothing.";
    EXPECT_EQ(std::count(prompter.Messages.begin(), prompter.Messages.end(), told), 1);
    for (std::size_t i = 0; i < prompter.Messages.size(); ++i)
        EXPECT_EQ(prompter.MessageThreads[i], std::this_thread::get_id()) << prompter.Messages[i];
}

TEST_F(LoadProgressTest, ClosingDuringALoadCancelsItThenCloses) {
    CreateWindow();
    const std::string project = WriteProject(LargeLog());
    bool refused = false;
    WhenLoading([&] { refused = !window->close(); });
    window->OpenProjectFile(project);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Busy());
    // The settings were written by the close that followed the load.
    EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

} // namespace
} // namespace qfo::test
