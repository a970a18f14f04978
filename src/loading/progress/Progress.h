#pragma once

#include "loading/progress/ProgressDisplay.h"
#include "loading/progress/ProgressSink.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qfo {

class TProgressRelay;

// The one progress of the program's long operations on the main thread. Positions are set on every call;
// captions, animation frames and event processing happen at most once per 100 ms, so loops may report per
// item. A new begin replaces whatever progress is shown. The progress never stops anything itself: callers
// poll CancelRequested. What the operations have to say goes to the prompter, on this thread.
class TProgress final : public TProgressSink {
public:
    TProgress(TProgressDisplay& display, TPrompter& prompter, const TClock& clock = SystemClock());

    // An empty caption shows none. A step below 1 counts as 1, so loops that step always move on.
    void BeginProgress(std::int64_t Max, std::int64_t Step, TProgressAnimation Animation,
                       std::string_view Caption, bool ShowPriority, bool ShowStop) override;
    // Sets the position (a negative one advances by the step) and returns the cancel request. An empty text
    // keeps the caption.
    bool ReportProgress(std::string_view Text, std::int64_t Position) override;
    // Advances by the step; the cancel request is for the caller to poll.
    void StepProgress(std::string_view Text) override;
    void EndProgress() override;
    std::int64_t SecondsSinceBegin() const override;
    void SetStatusText(std::string_view Text) override;
    void ProcessEvents() override;
    bool CancelRequested() const override { return cancelRequested_; }
    // Work running aside hears of it at once.
    void RequestCancel() override;
    // On the shared pool, while the display keeps handling events and shows what the work reports.
    void RunAside(const std::function<void(TProgressSink& progress)>& work) override;
    // Messages from any thread are held for this one.
    TPrompter& Prompter() override { return prompter_; }
    // Shows the messages held for this thread and the warnings about malformed masks that matching met.
    void ShowHeldPrompts();
    // ReportProgress for the thread that handles the events already: shows the position, and the caption
    // and animation at most every 100 ms, without handling events.
    void ShowPosition(std::string_view Text, std::int64_t Position);
    // When the next project is opened.
    void ClearCancelRequest() { cancelRequested_ = false; }

    // The load's own begin: its first report updates at once.
    void BeginLoadProgress(std::int64_t Max, std::int64_t Step);

    // The stop item: asks, and raises the cancel request on Yes. Work running aside waits for the answer, as
    // work on this thread does.
    void ProgressStopItemClick();

    const TProgressBar& Bar() const { return bar_; }
    bool Shown() const { return shown_; }

private:
    // Sets the position; true, with the caption and animation updated, when the last update is 100 ms ago.
    bool UpdateShown(std::string_view Text, std::int64_t Position);

    TProgressDisplay& display_;
    THeldPrompter prompter_;
    const TClock& clock_;
    TProgressBar bar_;
    bool shown_ = false;
    std::uint64_t progressStartSecond_ = 0;
    bool cancelRequested_ = false;
    // What work running aside reports to.
    TProgressRelay* aside_ = nullptr;
    // Tick of the last throttled update; none makes the next report update at once.
    std::optional<std::uint64_t> lastProgressTick_;
};

// "Reading: " with the file's name (without folder) and the hits imported so far.
std::string ReadingStatusText(std::string_view FileName, std::int64_t HitsImported);

} // namespace qfo
