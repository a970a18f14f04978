#pragma once

#include <cstdint>
#include <string>

namespace qfo {

enum class TProgressAnimation { None, BarChart, Download };

// The one progress display of the program, as long operations below the user interface see it. The main
// window implements it; tests record the calls.
class TProgressSink {
public:
    virtual ~TProgressSink() = default;
    // Replaces any progress on show.
    virtual void BeginProgress(std::int64_t max, std::int64_t step, TProgressAnimation animation,
                               const std::string& caption, bool showPriority, bool showStop) = 0;
    // A negative position advances by the step given at begin; an empty text keeps the caption. Returns the
    // cancel request.
    virtual bool ReportProgress(const std::string& text, std::int64_t position) = 0;
    virtual void StepProgress(const std::string& text) = 0;
    virtual void EndProgress() = 0;
    // The plain status text shown while no progress runs; empty clears it.
    virtual void SetStatusText(const std::string& text) = 0;
    // Keeps the window responsive while a network call waits.
    virtual void ProcessEvents() = 0;
    virtual bool CancelRequested() const = 0;
    virtual void RequestCancel() = 0;
};

} // namespace qfo
