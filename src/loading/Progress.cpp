/*
 * Drives a progress bar and a status line through a display, taking time from a clock.
 * BeginProgress hides any earlier bar and shows a new one. ReportProgress moves the position on
 * every call, but it redraws the caption and animation and pumps display messages at most once per
 * 100 ms. It returns the cancel flag so the loading code can stop.
 */
#include "loading/Progress.h"

#include "platform/Prompter.h"

#include <algorithm>

namespace qfo {
namespace {

constexpr std::uint64_t ThrottleMilliseconds = 100;

} // namespace

TProgress::TProgress(TProgressDisplay& display, const TClock& clock)
    : FDisplay(display)
    , FClock(clock) {}

void TProgress::BeginProgress(std::int64_t Max, std::int64_t Step, TProgressAnimation Animation,
                              std::string_view Caption, bool ShowPriority, bool ShowStop) {
    EndProgress();
    FBar.Animation = Animation;
    FBar.Caption = Caption;
    FBar.Position = 0;
    // Max is kept non-negative and Step at least 1, so stepping always advances.
    FBar.Max = std::max<std::int64_t>(Max, 0);
    FBar.Step = std::max<std::int64_t>(Step, 1);
    // An image index of -1 marks a bar without animation.
    FBar.ImageIndex = Animation == TProgressAnimation::None ? -1 : 0;
    FShown = true;
    FDisplay.ShowProgress(FBar, ShowPriority, ShowStop);
    // Whole seconds are stored, so SecondsSinceBegin counts whole seconds.
    FProgressStartSecond = FClock.TickCount() / 1000;
}

bool TProgress::ReportProgress(std::string_view Text, std::int64_t Position) {
    // A bar cannot show less than empty or more than full.
    const std::int64_t wanted = Position < 0 ? FBar.Position + FBar.Step : Position;
    FBar.Position = std::clamp<std::int64_t>(wanted, 0, FBar.Max);
    FDisplay.SetPosition(FBar.Position);
    const bool cancel = FCancelRequested;

    const std::uint64_t tick = FClock.TickCount();
    // Within 100 ms of the last redraw only the position changes. A tick lower than the stored one
    // is never throttled.
    if (FLastProgressTick && tick >= *FLastProgressTick && tick - *FLastProgressTick < ThrottleMilliseconds)
        return cancel;
    const bool animated = FBar.Animation != TProgressAnimation::None;
    if (!Text.empty())
        FBar.Caption = Text;
    if (animated)
        FBar.ImageIndex = FBar.ImageIndex + 1 < FDisplay.FrameCount(FBar.Animation) ? FBar.ImageIndex + 1 : 0;
    if (!Text.empty() || animated)
        FDisplay.UpdateProgress(FBar);
    FDisplay.ProcessMessages();
    // The clock is read again so that the time spent processing messages counts toward the pause.
    FLastProgressTick = FClock.TickCount();
    return cancel;
}

void TProgress::StepProgress(std::string_view Text) {
    ReportProgress(Text, -1);
}

void TProgress::EndProgress() {
    FShown = false;
    FDisplay.HideProgress();
}

std::int64_t TProgress::SecondsSinceBegin() const {
    return static_cast<std::int64_t>(FClock.TickCount() / 1000 - FProgressStartSecond);
}

void TProgress::SetStatusText(std::string_view Text) {
    FDisplay.SetStatusText(Text);
}

void TProgress::ProcessEvents() {
    FDisplay.ProcessMessages();
}

void TProgress::BeginLoadProgress(std::int64_t Max, std::int64_t Step) {
    // Clearing the last tick makes the first report of a new load redraw at once.
    FLastProgressTick.reset();
    BeginProgress(Max, Step, TProgressAnimation::BarChart, {}, true, true);
}

void TProgress::ShowReadingStatus(std::string_view FileName, std::int64_t HitsImported) {
    StepProgress(ReadingStatusText(FileName, HitsImported));
}

void TProgress::ProgressStopItemClick() {
    // The cancel request is set only after the user answers yes.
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
