#pragma once

#include "loading/progress/ProgressDisplay.h"
#include "loading/progress/ProgressSink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TProgress;

// The progress that work on a worker reports to. It keeps the calls, and the thread that shows the progress
// passes them on in their order (Forward); the positions reported between two forwards reach the progress as
// the last of them.
class TProgressRelay final : public TProgressSink {
public:
    // Starts with the bar and the cancel request of the progress shown, so that steps go on from its
    // position; the work's messages go to its prompter, which holds them for the thread that forwards.
    TProgressRelay(const TProgressBar& shown, bool cancelRequested, TPrompter& prompter)
        : prompter_(prompter)
        , max_(shown.Max)
        , step_(shown.Step)
        , position_(shown.Position)
        , cancel_(cancelRequested) {}

    void BeginProgress(std::int64_t Max, std::int64_t Step, TProgressAnimation Animation,
                       std::string_view Caption, bool ShowPriority, bool ShowStop) override;
    bool ReportProgress(std::string_view Text, std::int64_t Position) override;
    void StepProgress(std::string_view Text) override;
    void EndProgress() override;
    // As of the last forward.
    std::int64_t SecondsSinceBegin() const override { return seconds_.load(std::memory_order_relaxed); }
    void SetStatusText(std::string_view Text) override;
    // The thread that forwards handles the events.
    void ProcessEvents() override {}
    bool CancelRequested() const override { return cancel_.load(std::memory_order_acquire); }
    void RequestCancel() override { cancel_.store(true, std::memory_order_release); }
    TPrompter& Prompter() override { return prompter_; }
    // Waits until the next forward has run the call.
    void RunWhereShown(const std::function<void()>& call) override;

    // On the thread that shows the progress: passes the calls made since the last forward on, runs the calls
    // waiting for it, and passes the work's cancel request on.
    void Forward(TProgress& shown);
    // While held (the user is asked whether to stop the work), the work waits at its next report and the
    // calls waiting for the showing thread are not run.
    void Hold(bool held);

private:
    struct TCall {
        enum TKind { Begin, Report, End, Status };
        explicit TCall(TKind kind)
            : Kind(kind) {}
        TKind Kind;
        std::int64_t Max = 0;
        std::int64_t Step = 1;
        std::int64_t Position = 0;
        TProgressAnimation Animation = TProgressAnimation::None;
        std::string Text;
        bool ShowPriority = false;
        bool ShowStop = false;
    };

    // A call that the work waits for.
    struct TWaitingCall {
        const std::function<void()>* Call;
        std::exception_ptr Failure;
        bool Done = false;
    };

    TPrompter& prompter_;
    std::mutex lock_;
    std::vector<TCall> calls_;
    std::vector<TWaitingCall*> waiting_;
    bool held_ = false;
    // A waiting call ran, or the hold ended.
    std::condition_variable changed_;
    // The bar as the calls leave it, so that steps become positions.
    std::int64_t max_ = 0;
    std::int64_t step_ = 1;
    std::int64_t position_ = 0;
    std::atomic<bool> cancel_;
    std::atomic<std::int64_t> seconds_ = 0;
};

} // namespace qfo
