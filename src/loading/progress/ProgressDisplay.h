#pragma once

#include "loading/progress/ProgressSink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qfo {

// What the status bar shows of the running progress.
struct TProgressBar {
    std::string Caption;
    std::int64_t Position = 0;
    std::int64_t Max = 0;
    // What a report with a negative position advances by; at least 1.
    std::int64_t Step = 1;
    TProgressAnimation Animation = TProgressAnimation::None;
    // Current frame of the animation; -1 without one.
    int ImageIndex = -1;
};

// The showing side of the progress: the main window's status bar, faked in tests.
class TProgressDisplay {
public:
    virtual ~TProgressDisplay() = default;
    // Number of frames of an animation.
    virtual int FrameCount(TProgressAnimation animation) const = 0;
    // Hides the plain text and shows the bar, its animation, and the stop item and priority menu when asked.
    virtual void ShowProgress(const TProgressBar& bar, bool showPriority, bool showStop) = 0;
    // Called on every report: must stay cheap.
    virtual void SetPosition(std::int64_t position) = 0;
    // The caption or the animation frame changed.
    virtual void UpdateProgress(const TProgressBar& bar) = 0;
    // Handles pending window events (repaints, the stop item, the priority menu).
    virtual void ProcessMessages() = 0;
    // Handles window events until finished() holds, asking it every few milliseconds; finished() runs on this
    // thread. Without a window of its own, a display handles pending events and sleeps between the asks.
    virtual void ProcessMessagesUntil(const std::function<bool()>& finished);
    // Hides the bar, the animation, the stop item and the priority menu; shows the empty plain text.
    virtual void HideProgress() = 0;
    // The plain text shown while no progress runs.
    virtual void SetStatusText(std::string_view text) = 0;
};

} // namespace qfo
