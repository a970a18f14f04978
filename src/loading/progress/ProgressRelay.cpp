/*
 * Lets work on another thread report to the main-thread TProgress. Each call is queued under lock_
 * as a TCall. Forward, run on the main thread, replays the queue onto the shown progress and runs
 * the calls waiting in RunWhereShown. It then passes cancel requests on and wakes waiters through
 * changed_. Hold pauses reports and waiting calls while the stop question is open.
 */
#include "loading/progress/ProgressRelay.h"

#include "loading/progress/Progress.h"

#include <algorithm>

namespace qfo {

void TProgressRelay::BeginProgress(std::int64_t Max, std::int64_t Step, TProgressAnimation Animation,
                                   std::string_view Caption, bool ShowPriority, bool ShowStop) {
    const std::lock_guard hold(lock_);
    // The relay keeps its own clamped range, so negative positions can advance here without the
    // main thread; the call carries the raw values, which TProgress clamps again.
    max_ = std::max<std::int64_t>(Max, 0);
    step_ = std::max<std::int64_t>(Step, 1);
    position_ = 0;
    TCall call(TCall::Begin);
    call.Max = Max;
    call.Step = Step;
    call.Animation = Animation;
    call.Text = Caption;
    call.ShowPriority = ShowPriority;
    call.ShowStop = ShowStop;
    calls_.push_back(std::move(call));
}

bool TProgressRelay::ReportProgress(std::string_view Text, std::int64_t Position) {
    {
        std::unique_lock hold(lock_);
        position_ = std::clamp<std::int64_t>(Position < 0 ? position_ + step_ : Position, 0, max_);
        // Consecutive reports merge into one entry holding the latest position and the last
        // non-empty text, so a fast loop queues one Report between other calls.
        if (calls_.empty() || calls_.back().Kind != TCall::Report)
            calls_.emplace_back(TCall::Report);
        TCall& report = calls_.back();
        report.Position = position_;
        if (!Text.empty())
            report.Text = Text;
        // While held, the worker pauses here until the stop question is answered.
        changed_.wait(hold, [this] { return !held_; });
    }
    // Read after the wait, so a Yes given while held is returned at once.
    return CancelRequested();
}

void TProgressRelay::StepProgress(std::string_view Text) {
    ReportProgress(Text, -1);
}

void TProgressRelay::EndProgress() {
    const std::lock_guard hold(lock_);
    calls_.emplace_back(TCall::End);
}

void TProgressRelay::SetStatusText(std::string_view Text) {
    const std::lock_guard hold(lock_);
    TCall call(TCall::Status);
    call.Text = Text;
    calls_.push_back(std::move(call));
}

void TProgressRelay::RunWhereShown(const std::function<void()>& call) {
    // The entry lives on this thread's stack, which this call does not leave until Forward has set
    // Done.
    TWaitingCall waiting{&call, nullptr};
    {
        std::unique_lock hold(lock_);
        waiting_.push_back(&waiting);
        changed_.wait(hold, [&waiting] { return waiting.Done; });
    }
    // An exception from the call on the main thread is raised again in the worker.
    if (waiting.Failure)
        std::rethrow_exception(waiting.Failure);
}

void TProgressRelay::Forward(TProgress& shown) {
    std::vector<TCall> calls;
    std::vector<TWaitingCall*> waiting;
    {
        const std::lock_guard hold(lock_);
        calls.swap(calls_);
        // While held, waiting calls stay queued, so no question is asked on top of the stop
        // question.
        if (!held_)
            waiting.swap(waiting_);
    }
    for (const TCall& call : calls) {
        switch (call.Kind) {
        case TCall::Begin:
            shown.BeginProgress(call.Max, call.Step, call.Animation, call.Text, call.ShowPriority,
                                call.ShowStop);
            break;
        case TCall::Report:
            shown.ShowPosition(call.Text, call.Position);
            break;
        case TCall::End:
            shown.EndProgress();
            break;
        case TCall::Status:
            shown.SetStatusText(call.Text);
            break;
        }
    }
    // The work's messages were held for this thread, which alone may show them; they came before its
    // questions.
    shown.ShowHeldPrompts();
    // Runs outside the lock, so a waiting call may itself use the relay.
    for (TWaitingCall* call : waiting) {
        try {
            (*call->Call)();
        } catch (...) {
            call->Failure = std::current_exception();
        }
    }
    if (CancelRequested())
        shown.RequestCancel();
    // Publishes the main progress's elapsed seconds in seconds_ for the worker side.
    seconds_.store(shown.SecondsSinceBegin(), std::memory_order_relaxed);
    if (!waiting.empty()) {
        {
            const std::lock_guard hold(lock_);
            // Done is set under the lock only after every call has run, so each waiter's wait
            // predicate sees it.
            for (TWaitingCall* call : waiting)
                call->Done = true;
        }
        changed_.notify_all();
    }
}

void TProgressRelay::Hold(bool held) {
    {
        const std::lock_guard hold(lock_);
        held_ = held;
    }
    changed_.notify_all();
}

} // namespace qfo
