/*
 * Checks TProgress, which drives a status-bar display through TProgressDisplay, asks questions
 * through a prompter and times its updates by a clock. TFakeDisplay turns each show, update, hide
 * and status call into a text line and keeps the position and the count of message pumps apart.
 * Each test drives BeginProgress, ReportProgress, StepProgress and EndProgress and then compares
 * the recorded lines. The fake clock is stepped by hand to cross the 100 ms throttle. Later tests
 * hand work to RunAside, which runs it with a TProgressSink, and check that its calls, messages,
 * questions, failures and cancel requests come through on the waiting thread.
 */
#include "loading/progress/Progress.h"

#include "loading/fetching/DownloadProgress.h"
#include "platform/Tasks.h"
#include "support/FakeClock.h"
#include "support/LocaleScope.h"
#include "support/RecordingPrompter.h"
#include "support/StateWait.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qfo {
namespace {

// Records what the status bar is told, one line per call; position changes are kept apart because every
// report makes one.
class TFakeDisplay final : public TProgressDisplay {
public:
    // Three frames for the bar-chart animation and eight for any other let the first test see the
    // frame index wrap from 2 back to 0.
    int FrameCount(TProgressAnimation animation) const override {
        return animation == TProgressAnimation::BarChart ? 3 : 8;
    }
    // Joins caption, maximum, step and frame with "|" and appends "|priority" and "|stop" only
    // when those items are shown, so "show |5|1|-1|priority|stop" reads as an empty caption,
    // maximum 5, step 1 and no frame.
    void ShowProgress(const TProgressBar& bar, bool showPriority, bool showStop) override {
        Calls.push_back("show " + bar.Caption + "|" + std::to_string(bar.Max) + "|" +
                        std::to_string(bar.Step) + "|" + std::to_string(bar.ImageIndex) +
                        (showPriority ? "|priority" : "") + (showStop ? "|stop" : ""));
    }
    void SetPosition(std::int64_t position) override { Position = position; }
    void UpdateProgress(const TProgressBar& bar) override {
        Calls.push_back("update " + bar.Caption + "|" + std::to_string(bar.ImageIndex));
    }
    // Counts each message pump; OnProcessMessages lets a test act from inside the pump, the way a
    // click on the stop item would arrive.
    void ProcessMessages() override {
        ++Processed;
        if (OnProcessMessages)
            OnProcessMessages();
    }
    void HideProgress() override { Calls.push_back("hide"); }
    void SetStatusText(std::string_view text) override { Calls.push_back("status " + std::string(text)); }

    std::vector<std::string> Calls;
    // Stays -1 until the first SetPosition, so an untouched display can be told from position 0.
    std::int64_t Position = -1;
    int Processed = 0;
    std::function<void()> OnProcessMessages;
};

class Progress : public ::testing::Test {
protected:
    // Tests move time with Advance or set it with Ticks; the first test's rows count these units
    // as milliseconds.
    test::TFakeClock clock{50'000};
    TFakeDisplay display;
    // Answers Yes.
    test::RecordingPrompter prompter{true};
    // Holds references to the display, prompter and clock, which are declared above it and so are
    // built before it; that declaration order must stay.
    TProgress progress{display, prompter, clock};
};

TEST_F(Progress, CaptionFrameAndEventsAtMostEvery100Milliseconds) {
    progress.BeginProgress(1000, 10, TProgressAnimation::BarChart, "Checking goals...", false, false);
    EXPECT_EQ(display.Calls, (std::vector<std::string>{"hide", "show Checking goals...|1000|10|0"}));
    display.Calls.clear();

    struct Step {
        std::uint64_t advance; // milliseconds since the previous row
        const char* text;
        std::int64_t position;
        std::int64_t expectPosition;
        const char* expectCaption;
        int expectFrame;
        int expectProcessed;
    };
    // Row 0 updates at once. Rows 1 and 2 come 0 and 99 ms later and only move the position, so
    // "same tick" is never shown. Row 3 reaches 100 ms and moves the frame to 2 but keeps "first",
    // because its text is empty. In row 4, frame 2+1=3 wraps to 0 with 3 frames. Row 5 comes 50 ms
    // later, so "late" is dropped. A -1 position adds the step of 10, as 200 becomes 210.
    const Step steps[] = {
        {0, "first", 100, 100, "first", 1, 1},     // never updated before: at once
        {0, "same tick", 200, 200, "first", 1, 1}, // position only
        {99, "", -1, 210, "first", 1, 1},          // still within 100 ms of the update
        {1, "", -1, 220, "first", 2, 2},           // 100 ms: the frame moves, the caption stays
        {100, "third", 500, 500, "third", 0, 3},   // the frame wraps after the last one
        {50, "late", -1, 510, "third", 0, 3},      // throttled again
        {500, "", 0, 0, "third", 1, 4},            // position 0 is a position, not a step
    };
    int row = 0;
    for (const Step& s : steps) {
        clock.Advance(s.advance);
        // ReportProgress answers false while no cancel has been requested.
        EXPECT_FALSE(progress.ReportProgress(s.text, s.position));
        EXPECT_EQ(progress.Bar().Position, s.expectPosition) << "row " << row;
        EXPECT_EQ(display.Position, s.expectPosition) << "row " << row;
        EXPECT_EQ(progress.Bar().Caption, s.expectCaption) << "row " << row;
        EXPECT_EQ(progress.Bar().ImageIndex, s.expectFrame) << "row " << row;
        EXPECT_EQ(display.Processed, s.expectProcessed) << "row " << row;
        ++row;
    }
    // Only the four rows that passed the throttle left an update line, each with the caption and
    // frame of that moment.
    EXPECT_EQ(display.Calls, (std::vector<std::string>{"update first|1", "update first|2", "update third|0",
                                                       "update third|1"}));
}

// The second BeginProgress, 10 ms after the first step, does not reset the throttle, so step "two"
// neither replaces the new caption nor pumps messages. BeginLoadProgress does reset it, so the
// reading text 20 ms after the first update is shown at once with frame 1.
TEST_F(Progress, ThrottleSurvivesABeginButNotALoadBegin) {
    progress.BeginProgress(10, 1, TProgressAnimation::None, "", false, false);
    progress.StepProgress("one");
    clock.Advance(10);
    progress.BeginProgress(10, 1, TProgressAnimation::None, "Generating report...", false, false);
    progress.StepProgress("two");
    EXPECT_EQ(progress.Bar().Caption, "Generating report...");
    EXPECT_EQ(display.Processed, 1);

    clock.Advance(10);
    progress.BeginLoadProgress(10, 1);
    progress.StepProgress(ReadingStatusText("/logs/ex1.log", 7));
    // Only the file name "ex1.log" is kept from the path, and two spaces come before the hit
    // count.
    EXPECT_EQ(progress.Bar().Caption, "Reading: ex1.log  (Hits imported: 7)");
    EXPECT_EQ(display.Processed, 2);
    EXPECT_EQ(display.Calls.back(), "update Reading: ex1.log  (Hits imported: 7)|1");
}

// With TProgressAnimation::None the frame stays -1 even after 1000 ms steps, and an empty text
// leaves nothing to update, so no update line is recorded; messages are still pumped once per
// step.
TEST_F(Progress, WithoutAnimationNoFrameIsEverShown) {
    progress.BeginProgress(5, 1, TProgressAnimation::None, "", true, true);
    for (int i = 0; i < 3; ++i) {
        progress.StepProgress("");
        EXPECT_EQ(progress.Bar().ImageIndex, -1);
        clock.Advance(1000);
    }
    EXPECT_EQ(display.Calls, (std::vector<std::string>{"hide", "show |5|1|-1|priority|stop"}))
        << "no text and no frame: nothing to update";
    EXPECT_EQ(display.Processed, 3);
}

// Each case begins a new bar on the same progress object, so BeginProgress has to reset the
// position to 0. Worked: four steps of 30 make 120, shown as the maximum 100; steps of 0 or -5
// count as 1; a maximum of 0 keeps the position at 0; 5,000,000,000 plus a step of 1,000,000,000
// reaches the 6,000,000,000 maximum beyond 32 bits.
TEST_F(Progress, StepsAreAtLeastOneAndStayWithinTheBar) {
    struct Case {
        const char* name;
        std::int64_t max, step;
        std::vector<std::int64_t> positions;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"steps add up", 100, 7, {-1, -1, -1}, 21},
        {"a step of 0 still moves", 100, 0, {-1, -1}, 2},
        {"a negative step moves forward", 100, -5, {-1}, 1},
        {"a step goes on from a set position", 100, 10, {40, -1}, 50},
        {"full is the end", 100, 30, {-1, -1, -1, -1}, 100},
        {"beyond the maximum shows full", 100, 1, {250}, 100},
        {"an unknown size shows empty", 0, 1, {5000, -1}, 0},
        {"a 64-bit maximum", 6'000'000'000, 1'000'000'000, {5'000'000'000, -1}, 6'000'000'000},
    };
    for (const Case& c : cases) {
        progress.BeginProgress(c.max, c.step, TProgressAnimation::BarChart, "", false, true);
        // A -1 position adds the bar's step; any other value sets the position directly.
        for (const std::int64_t position : c.positions)
            progress.ReportProgress("", position);
        EXPECT_EQ(progress.Bar().Position, c.expected) << c.name;
    }
}

// The report at 8 is the first, so it updates at once with frame 1. The second BeginProgress
// records a hide and then shows the new bar at frame 0 and position 0, and its step of 3 counts
// from there. EndProgress records one hide and clears Shown.
TEST_F(Progress, BeginReplacesTheShownProgressAndEndHidesIt) {
    progress.BeginProgress(10, 2, TProgressAnimation::BarChart, "Analyzing sessions (first pass)...", false,
                           false);
    progress.ReportProgress("", 8);
    progress.BeginProgress(20, 3, TProgressAnimation::Download, "inner", true, true);
    EXPECT_TRUE(progress.Shown());
    EXPECT_EQ(progress.Bar().Position, 0);
    progress.StepProgress("");
    EXPECT_EQ(progress.Bar().Position, 3) << "the outer operation goes on with the inner step";
    progress.EndProgress();
    EXPECT_FALSE(progress.Shown());
    EXPECT_EQ(display.Calls,
              (std::vector<std::string>{"hide", "show Analyzing sessions (first pass)...|10|2|0",
                                        "update Analyzing sessions (first pass)...|1", "hide",
                                        "show inner|20|3|0|priority|stop", "hide"}));
}

// The first report is the first update, so it pumps messages before any cancel. 100 ms later the
// pump raises the request, yet that same call still answers false. The next call falls on the same
// tick and is throttled, but it answers true.
TEST_F(Progress, CancelRequestIsReturnedUntilTheNextOpening) {
    progress.BeginProgress(10, 1, TProgressAnimation::BarChart, "", true, true);
    EXPECT_FALSE(progress.ReportProgress("", -1));

    // The stop item is used while events are processed: the request shows at the next poll.
    display.OnProcessMessages = [&] { progress.RequestCancel(); };
    // Advancing 100 ms makes this report pump messages again, so the handler runs.
    clock.Advance(100);
    EXPECT_FALSE(progress.ReportProgress("", -1));
    display.OnProcessMessages = nullptr;
    EXPECT_TRUE(progress.ReportProgress("", -1));

    // A later phase without the stop item still answers the earlier request.
    progress.EndProgress();
    // Neither EndProgress nor a new BeginProgress without the stop item clears the request.
    progress.BeginProgress(10, 1, TProgressAnimation::None, "Checking goals...", false, false);
    EXPECT_TRUE(progress.ReportProgress("", -1));
    EXPECT_TRUE(progress.CancelRequested());
}

// Each answer gets its own prompter and TProgress, so the recorded questions start empty. The
// click asks "Cancel operation?" once and raises the request only on yes.
TEST_F(Progress, StopItemAsksFirst) {
    for (const bool answer : {false, true}) {
        test::RecordingPrompter answering(answer);
        TProgress asking{display, answering, clock};
        asking.ProgressStopItemClick();
        EXPECT_EQ(answering.questions, std::vector<std::string>{"Cancel operation?"});
        EXPECT_EQ(asking.CancelRequested(), answer);
    }
}

// Work run aside reports from a worker; the waiting thread shows its calls in order.
TEST_F(Progress, WorkRunAsideShowsItsProgressOnTheWaitingThread) {
    const std::thread::id waiting = std::this_thread::get_id();
    std::thread::id ranOn;
    // RunAside returns only after the work has ended, which is why ranOn and the display calls can
    // be checked right after it.
    progress.RunAside([&](TProgressSink& sink) {
        ranOn = std::this_thread::get_id();
        sink.BeginProgress(10, 2, TProgressAnimation::BarChart, "Checking goals...", false, false);
        for (int i = 0; i < 3; ++i)
            sink.StepProgress("");
        sink.ReportProgress("half", -1);
        sink.EndProgress();
        sink.SetStatusText("done");
    });
    EXPECT_NE(ranOn, waiting);
    // Only the ends of the call list are pinned: hide and show from the begin, then the hide of
    // EndProgress and the status text.
    ASSERT_GE(display.Calls.size(), 4U);
    EXPECT_EQ(display.Calls.front(), "hide");
    EXPECT_EQ(display.Calls[1], "show Checking goals...|10|2|0");
    EXPECT_EQ(display.Calls[display.Calls.size() - 2], "hide");
    EXPECT_EQ(display.Calls.back(), "status done");
    // The steps and the report became positions; the last one is the bar's.
    EXPECT_EQ(display.Position, 8);
    EXPECT_EQ(progress.Bar().Position, 8);
    EXPECT_FALSE(progress.Shown());
}

// The handler raises a cancel on each pump of the waiting thread, and the work polls its sink
// until it sees one. The test thus needs the waiting thread to keep pumping while the work runs.
TEST_F(Progress, WorkRunAsideSharesTheCancelRequestBothWays) {
    // The stop item, pressed while the work runs, reaches the work.
    bool seen = false;
    display.OnProcessMessages = [this] { progress.RequestCancel(); };
    progress.RunAside(
        [&](TProgressSink& sink) { seen = test::WaitForState([&sink] { return sink.CancelRequested(); }); });
    EXPECT_TRUE(seen);

    // A cancel the work raises itself stays after it.
    display.OnProcessMessages = nullptr;
    // Cleared first, because the part above left a request raised.
    progress.ClearCancelRequest();
    progress.RunAside([](TProgressSink& sink) { sink.RequestCancel(); });
    EXPECT_TRUE(progress.CancelRequested());
    // A request raised before is there from the start.
    progress.RunAside([&](TProgressSink& sink) { seen = sink.CancelRequested(); });
    EXPECT_TRUE(seen);
}

// Messages of work run aside, from its worker and from tasks of its own, are shown in order on the waiting
// thread, which alone may show them; a question there takes the safe answer and asks nobody.
TEST_F(Progress, WorkRunAsideHasItsMessagesShownOnTheWaitingThread) {
    // Each message from the worker, or from a task the worker waits on, reaches the fixture's
    // prompter on this thread in the order it was sent.
    progress.RunAside([&](TProgressSink& sink) {
        sink.Prompter().ShowWarning("from the worker");
        TTask nested;
        nested.Post([&sink] { sink.Prompter().ShowError("from a task of its own"); });
        nested.Wait();
        sink.Prompter().ShowMessage("last");
    });
    EXPECT_EQ(prompter.messages,
              (std::vector<std::string>{"from the worker", "from a task of its own", "last"}));
    EXPECT_EQ(prompter.messageThreads, std::vector<std::thread::id>(3, std::this_thread::get_id()));
#ifdef NDEBUG
    // Starts true so that false proves AskYesNo answered no; the empty question list shows the
    // prompter was never asked. Checked only in NDEBUG builds.
    bool answer = true;
    progress.RunAside([&](TProgressSink& sink) { answer = sink.Prompter().AskYesNo("Overwrite?"); });
    EXPECT_FALSE(answer);
    EXPECT_TRUE(prompter.questions.empty());
#endif
}

// What work aside must ask runs on the waiting thread while the work waits: after the messages held before
// it, with its failure raised in the work and a cancel it raises seen by the work as it goes on.
TEST_F(Progress, WorkRunAsideWaitsForWhatItRunsWhereShown) {
    // Written by the callbacks on other threads and read only after RunAside has returned.
    std::thread::id ranOn;
    std::vector<std::string> shownBefore;
    bool cancelSeen = false;
    progress.RunAside([&](TProgressSink& sink) {
        sink.Prompter().ShowWarning("held first");
        // Runs on the waiting thread after the held warning was shown, and requests cancel
        // straight on the progress object.
        sink.RunWhereShown([&] {
            ranOn = std::this_thread::get_id();
            shownBefore = prompter.messages;
            progress.RequestCancel();
        });
        cancelSeen = sink.CancelRequested();
        // An exception thrown by a RunWhereShown callback comes back out of RunWhereShown on the
        // worker.
        EXPECT_THROW(sink.RunWhereShown([] { throw std::runtime_error("refused"); }), std::runtime_error);
    });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(shownBefore, std::vector<std::string>{"held first"});
    EXPECT_TRUE(cancelSeen);
    EXPECT_TRUE(progress.CancelRequested());
}

// Steps of work aside go on from the bar shown when it began, as the load's steps do.
TEST_F(Progress, WorkRunAsideStepsOnFromTheBarShown) {
    // The load bar has step 10 and is set to 30; the work's two steps add 10 each, giving 50 on
    // the bar and the display. The bar stays shown because no EndProgress is called.
    progress.BeginLoadProgress(100, 10);
    progress.ReportProgress("", 30);
    progress.RunAside([](TProgressSink& sink) {
        sink.StepProgress("");
        sink.StepProgress(ReadingStatusText("/logs/ex1.log", 7));
    });
    EXPECT_EQ(progress.Bar().Position, 50);
    EXPECT_EQ(display.Position, 50);
    EXPECT_TRUE(progress.Shown());
}

// The exception of the work comes out of RunAside, but only after the show from its begin was
// replayed; the frame is -1 because the animation is None.
TEST_F(Progress, WorkRunAsideRaisesItsFailureAfterShowingWhatItReported) {
    EXPECT_THROW(progress.RunAside([](TProgressSink& sink) {
        sink.BeginProgress(4, 1, TProgressAnimation::None, "Generating report...", false, false);
        throw std::runtime_error("broken");
    }),
                 std::runtime_error);
    EXPECT_EQ(display.Calls.back(), "show Generating report...|4|1|-1");
}

// With the worker count at 0, the work runs on the calling thread and its sink is the progress
// object itself. The count is restored right after RunAside so later tests have workers again.
TEST_F(Progress, WithoutWorkersWorkRunAsideRunsHereOnTheProgressItself) {
    const unsigned workers = TaskWorkers();
    SetTaskWorkers(0);
    std::thread::id ranOn;
    TProgressSink* given = nullptr;
    progress.RunAside([&](TProgressSink& sink) {
        ranOn = std::this_thread::get_id();
        given = &sink;
    });
    SetTaskWorkers(workers);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(given, &progress);
}

// The folder is cut from the path and the hit count follows after two spaces. An empty file name
// leaves only the count part, and 5,000,000,000 shows the count is 64-bit.
TEST(ReadingStatus, NamesTheFileWithoutFolder) {
    struct Case {
        const char* file;
        std::int64_t hits;
        const char* expected;
    };
    const Case cases[] = {
        {"/var/log/site/ex100101.log", 1234, "Reading: ex100101.log  (Hits imported: 1234)"},
        {"access.log", 0, "Reading: access.log  (Hits imported: 0)"},
        {"", 5'000'000'000, "  (Hits imported: 5000000000)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadingStatusText(c.file, c.hits), c.expected) << c.file;
}

TEST_F(Progress, DownloadShowsOnTheBarAndDisconnectsOnStop) {
    const TLocaleScope locale;
    // HTTPWorkBegin shows "Downloading file:" with the name, the size 2,097,152 as maximum, step
    // 1, the Download animation at frame 0 and both extra items.
    TDownloadProgress download(progress);
    clock.Ticks = 10'500;
    download.HTTPWorkBegin("ex100101.log", 2'097'152);
    EXPECT_EQ(display.Calls.back(), "show Downloading file: ex100101.log|2097152|1|0|priority|stop");
    EXPECT_EQ(progress.Bar().Animation, TProgressAnimation::Download);

    // 524,288 bytes read as 512 of 2,097,152 / 1024 = 2048 KB, and the position is the byte count
    // itself.
    clock.Ticks = 13'400;
    EXPECT_FALSE(download.HTTPWork(524'288));
    EXPECT_EQ(progress.Bar().Caption, "Downloading file: ex100101.log (512 / 2048 KB; 170.67 KB/s)");
    EXPECT_EQ(display.Position, 524'288);
    EXPECT_EQ(display.Processed, 2) << "once in the report, once more for the transfer";

    // The pump clicks stop and the prompter answers yes, so this HTTPWork returns true within the
    // same call; HTTPWorkEnd then hides the bar.
    display.OnProcessMessages = [&] { progress.ProgressStopItemClick(); };
    EXPECT_TRUE(download.HTTPWork(600'000)) << "the stop answered in the same event disconnects";
    download.HTTPWorkEnd();
    EXPECT_FALSE(progress.Shown());
}

} // namespace
} // namespace qfo
