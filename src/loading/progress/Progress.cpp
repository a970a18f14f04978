/*
 * Drives the progress bar on the main thread. BeginProgress resets and shows the bar. Each report
 * clamps and sets the position, but refreshes the caption, animation and events only when 100 ms
 * have passed since the last refresh. EndProgress hides the bar and shows held prompts. RunAside
 * runs work on a pool task through a TProgressRelay, which the display loop forwards here until
 * the task ends. aside_ lets cancel requests and the stop question reach that relay.
 */
#include "loading/progress/Progress.h"

#include "loading/progress/ProgressRelay.h"
#include "model/Wildcards.h"
#include "platform/OnExit.h"
#include "platform/Tasks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace qfo {
namespace {

constexpr std::uint64_t ThrottleMilliseconds = 100;

// How often a display without a window of its own asks whether the awaited work is done.
constexpr std::chrono::milliseconds PollInterval{2};

} // namespace

void TProgressDisplay::ProcessMessagesUntil(const std::function<bool()>& finished) {
    while (!finished()) {
        ProcessMessages();
        std::this_thread::sleep_for(PollInterval);
    }
}

TProgress::TProgress(TProgressDisplay& display, TPrompter& prompter, const TClock& clock)
    : display_(display)
    , prompter_(prompter)
    , clock_(clock) {}

void TProgress::BeginProgress(std::int64_t Max, std::int64_t Step, TProgressAnimation Animation,
                              std::string_view Caption, bool ShowPriority, bool ShowStop) {
    // Any bar still shown is hidden first, which also shows its held prompts.
    EndProgress();
    bar_.Animation = Animation;
    bar_.Caption = Caption;
    bar_.Position = 0;
    bar_.Max = std::max<std::int64_t>(Max, 0);
    bar_.Step = std::max<std::int64_t>(Step, 1);
    bar_.ImageIndex = Animation == TProgressAnimation::None ? -1 : 0;
    shown_ = true;
    display_.ShowProgress(bar_, ShowPriority, ShowStop);
    progressStartSecond_ = clock_.TickCount() / 1000;
}

bool TProgress::ReportProgress(std::string_view Text, std::int64_t Position) {
    // Read before events are handled, so a cancel raised while handling them is returned by the
    // next report.
    const bool cancel = cancelRequested_;
    if (UpdateShown(Text, Position)) {
        ProcessEvents();
        lastProgressTick_ = clock_.TickCount();
    }
    return cancel;
}

void TProgress::ShowPosition(std::string_view Text, std::int64_t Position) {
    if (UpdateShown(Text, Position))
        lastProgressTick_ = clock_.TickCount();
}

bool TProgress::UpdateShown(std::string_view Text, std::int64_t Position) {
    // A bar cannot show less than empty or more than full.
    const std::int64_t wanted = Position < 0 ? bar_.Position + bar_.Step : Position;
    bar_.Position = std::clamp<std::int64_t>(wanted, 0, bar_.Max);
    display_.SetPosition(bar_.Position);

    const std::uint64_t tick = clock_.TickCount();
    // A tick earlier than the last one, as after a clock wrap, is not throttled.
    if (lastProgressTick_ && tick >= *lastProgressTick_ && tick - *lastProgressTick_ < ThrottleMilliseconds)
        return false;
    const bool animated = bar_.Animation != TProgressAnimation::None;
    if (!Text.empty())
        bar_.Caption = Text;
    if (animated)
        bar_.ImageIndex = bar_.ImageIndex + 1 < display_.FrameCount(bar_.Animation) ? bar_.ImageIndex + 1 : 0;
    if (!Text.empty() || animated)
        display_.UpdateProgress(bar_);
    return true;
}

void TProgress::RunAside(const std::function<void(TProgressSink& progress)>& work) {
    // Without workers nothing would run the work while this thread waits.
    if (TaskWorkers() == 0) {
        work(*this);
        return;
    }
    TProgressRelay relay(bar_, cancelRequested_, prompter_);
    // Nested RunAside calls stack: the outer relay comes back when this one ends, even on an
    // exception.
    TProgressRelay* const outer = std::exchange(aside_, &relay);
    const TOnExit restore([this, outer] { aside_ = outer; });
    std::atomic<bool> done = false;
    TTask task;
    task.Post(
        [&] {
            // Set through TOnExit, so a throwing work still ends the wait loop.
            const TOnExit finished([&done] { done.store(true, std::memory_order_release); });
            work(relay);
        },
        TTaskPriority::Urgent);
    // Forwards while waiting, so reports, status texts and questions from the work appear during
    // it.
    display_.ProcessMessagesUntil([&] {
        relay.Forward(*this);
        return done.load(std::memory_order_acquire);
    });
    // Picks up calls the work queued between the loop's last forward and its done flag.
    relay.Forward(*this);
    task.Wait();
}

void TProgress::StepProgress(std::string_view Text) {
    ReportProgress(Text, -1);
}

void TProgress::EndProgress() {
    shown_ = false;
    display_.HideProgress();
    // What the workers had to say is shown by the time the work ends.
    ShowHeldPrompts();
}

std::int64_t TProgress::SecondsSinceBegin() const {
    // Whole seconds, counted from the second recorded at begin.
    return static_cast<std::int64_t>(clock_.TickCount() / 1000 - progressStartSecond_);
}

void TProgress::SetStatusText(std::string_view Text) {
    display_.SetStatusText(Text);
}

void TProgress::ProcessEvents() {
    display_.ProcessMessages();
    ShowHeldPrompts();
}

void TProgress::BeginLoadProgress(std::int64_t Max, std::int64_t Step) {
    lastProgressTick_.reset();
    BeginProgress(Max, Step, TProgressAnimation::BarChart, {}, true, true);
}

void TProgress::RequestCancel() {
    cancelRequested_ = true;
    // The relay takes the request too, so the work's next report returns true.
    if (aside_ != nullptr)
        aside_->RequestCancel();
}

void TProgress::ProgressStopItemClick() {
    // Holding the relay blocks the work's reports and defers its questions while the user answers.
    TProgressRelay* const relay = aside_;
    if (relay != nullptr)
        relay->Hold(true);
    // Released on every exit path, including an exception from AskYesNo.
    const TOnExit release([relay] {
        if (relay != nullptr)
            relay->Hold(false);
    });
    if (prompter_.AskYesNo("Cancel operation?"))
        RequestCancel();
}

void TProgress::ShowHeldPrompts() {
    prompter_.ShowHeld();
    TellInvalidMasks(prompter_);
}

std::string ReadingStatusText(std::string_view FileName, std::int64_t HitsImported) {
    std::string text;
    if (!FileName.empty())
        text = "Reading: " + std::string(FileName.substr(FileName.find_last_of('/') + 1));
    return text + "  (Hits imported: " + std::to_string(HitsImported) + ")";
}

} // namespace qfo
