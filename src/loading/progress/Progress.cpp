#include "loading/progress/Progress.h"

#include "loading/progress/ProgressRelay.h"
#include "platform/OnExit.h"
#include "platform/Prompter.h"
#include "platform/Tasks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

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

TProgress::TProgress(TProgressDisplay& display, const TClock& clock)
    : FDisplay(display)
    , FClock(clock) {}

void TProgress::BeginProgress(std::int64_t Max, std::int64_t Step, TProgressAnimation Animation,
                              std::string_view Caption, bool ShowPriority, bool ShowStop) {
    EndProgress();
    FBar.Animation = Animation;
    FBar.Caption = Caption;
    FBar.Position = 0;
    FBar.Max = std::max<std::int64_t>(Max, 0);
    FBar.Step = std::max<std::int64_t>(Step, 1);
    FBar.ImageIndex = Animation == TProgressAnimation::None ? -1 : 0;
    FShown = true;
    FDisplay.ShowProgress(FBar, ShowPriority, ShowStop);
    FProgressStartSecond = FClock.TickCount() / 1000;
}

bool TProgress::ReportProgress(std::string_view Text, std::int64_t Position) {
    const bool cancel = FCancelRequested;
    if (UpdateShown(Text, Position)) {
        ProcessEvents();
        FLastProgressTick = FClock.TickCount();
    }
    return cancel;
}

void TProgress::ShowPosition(std::string_view Text, std::int64_t Position) {
    if (UpdateShown(Text, Position))
        FLastProgressTick = FClock.TickCount();
}

bool TProgress::UpdateShown(std::string_view Text, std::int64_t Position) {
    // A bar cannot show less than empty or more than full.
    const std::int64_t wanted = Position < 0 ? FBar.Position + FBar.Step : Position;
    FBar.Position = std::clamp<std::int64_t>(wanted, 0, FBar.Max);
    FDisplay.SetPosition(FBar.Position);

    const std::uint64_t tick = FClock.TickCount();
    if (FLastProgressTick && tick >= *FLastProgressTick && tick - *FLastProgressTick < ThrottleMilliseconds)
        return false;
    const bool animated = FBar.Animation != TProgressAnimation::None;
    if (!Text.empty())
        FBar.Caption = Text;
    if (animated)
        FBar.ImageIndex = FBar.ImageIndex + 1 < FDisplay.FrameCount(FBar.Animation) ? FBar.ImageIndex + 1 : 0;
    if (!Text.empty() || animated)
        FDisplay.UpdateProgress(FBar);
    return true;
}

void TProgress::RunAside(const std::function<void(TProgressSink& progress)>& work) {
    // Without workers nothing would run the work while this thread waits.
    if (TaskWorkers() == 0) {
        work(*this);
        return;
    }
    TProgressRelay relay(FCancelRequested);
    std::atomic<bool> done = false;
    TTask task;
    task.Post(
        [&] {
            const TOnExit finished([&done] { done.store(true, std::memory_order_release); });
            work(relay);
        },
        TTaskPriority::Urgent);
    FDisplay.ProcessMessagesUntil([&] {
        relay.Forward(*this);
        return done.load(std::memory_order_acquire);
    });
    relay.Forward(*this);
    task.Wait();
}

void TProgress::StepProgress(std::string_view Text) {
    ReportProgress(Text, -1);
}

void TProgress::EndProgress() {
    FShown = false;
    FDisplay.HideProgress();
    // What the workers had to say is shown by the time the work ends.
    ShowHeldPrompts();
}

std::int64_t TProgress::SecondsSinceBegin() const {
    return static_cast<std::int64_t>(FClock.TickCount() / 1000 - FProgressStartSecond);
}

void TProgress::SetStatusText(std::string_view Text) {
    FDisplay.SetStatusText(Text);
}

void TProgress::ProcessEvents() {
    FDisplay.ProcessMessages();
    ShowHeldPrompts();
}

void TProgress::BeginLoadProgress(std::int64_t Max, std::int64_t Step) {
    FLastProgressTick.reset();
    BeginProgress(Max, Step, TProgressAnimation::BarChart, {}, true, true);
}

void TProgress::ShowReadingStatus(std::string_view FileName, std::int64_t HitsImported) {
    StepProgress(ReadingStatusText(FileName, HitsImported));
}

void TProgress::ProgressStopItemClick() {
    if (Prompter().AskYesNo("Cancel operation?"))
        RequestCancel();
}

std::string ReadingStatusText(std::string_view FileName, std::int64_t HitsImported) {
    std::string text;
    if (!FileName.empty())
        text = "Reading: " + std::string(FileName.substr(FileName.find_last_of('/') + 1));
    return text + "  (Hits imported: " + std::to_string(HitsImported) + ")";
}

} // namespace qfo
