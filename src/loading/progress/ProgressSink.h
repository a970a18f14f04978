#pragma once

#include "platform/Prompter.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace qfo {

enum class TProgressAnimation { None, BarChart, Download };

// The one progress display of the program, as long operations below the user interface see it: TProgress
// implements it; tests record the calls.
class TProgressSink {
public:
    virtual ~TProgressSink() = default;
    // Replaces any progress on show.
    virtual void BeginProgress(std::int64_t Max, std::int64_t Step, TProgressAnimation Animation,
                               std::string_view Caption, bool ShowPriority, bool ShowStop) = 0;
    // A negative position advances by the step given at begin; an empty text keeps the caption. Returns the
    // cancel request.
    virtual bool ReportProgress(std::string_view Text, std::int64_t Position) = 0;
    virtual void StepProgress(std::string_view Text) = 0;
    virtual void EndProgress() = 0;
    // Whole seconds since the last begin, by the progress's own clock.
    virtual std::int64_t SecondsSinceBegin() const = 0;
    // The plain status text shown while no progress runs; empty clears it.
    virtual void SetStatusText(std::string_view Text) = 0;
    // Keeps the window responsive while a network call waits.
    virtual void ProcessEvents() = 0;
    // The stop request of the running load: raised by the stop item, the parse-problem question or the
    // loading code itself, and cleared only when the next project is opened.
    virtual bool CancelRequested() const = 0;
    virtual void RequestCancel() = 0;
    // Runs work that touches nothing of the window and reports only to the sink it is handed, raising its
    // failure again. The window runs it on the shared pool and keeps handling its events meanwhile, showing
    // the messages the work holds for it (Prompter); a sink without a window runs it here.
    virtual void RunAside(const std::function<void(TProgressSink& progress)>& work) { work(*this); }
    // Runs call on the thread that shows the progress, where the user may be asked, and returns once it has
    // run, raising its failure again: work aside waits there for the answer, with the cancel request the
    // call raised. A sink that runs its work where it shows it runs the call here.
    virtual void RunWhereShown(const std::function<void()>& call) { call(); }
    // Tells the user what the operation has to say, from any thread the operation runs on.
    virtual TPrompter& Prompter() = 0;
};

} // namespace qfo
