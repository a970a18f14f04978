#pragma once

#include "loading/progress/ProgressSink.h"

#include <atomic>
#include <cstdint>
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
    // Starts with the cancel request of the progress shown; the work's messages go to its prompter, which
    // holds them for the thread that forwards.
    TProgressRelay(bool cancelRequested, TPrompter& prompter)
        : prompter_(prompter)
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

    // On the thread that shows the progress: passes the calls made since the last forward on, and shares the
    // cancel request both ways.
    void Forward(TProgress& shown);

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

    TPrompter& prompter_;
    std::mutex lock_;
    std::vector<TCall> calls_;
    // The bar as the calls leave it, so that steps become positions.
    std::int64_t max_ = 0;
    std::int64_t step_ = 1;
    std::int64_t position_ = 0;
    std::atomic<bool> cancel_;
    std::atomic<std::int64_t> seconds_ = 0;
};

} // namespace qfo
