#pragma once

#include "loading/fetching/RemoteLocation.h"
#include "loading/fetching/RetryQuestion.h"
#include "loading/progress/ProgressSink.h"
#include "platform/NetworkOptions.h"
#include "platform/Prompter.h"
#include "support/RecordingPrompter.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qfo::test {

// Records what reaches the progress display as lines ("begin <caption> max=<n>", "report <text>", "step",
// "end", "status <text>"); can raise the cancel request when a condition on the calls holds. Messages go to
// the prompter.
class TRecordingSink final : public TProgressSink {
public:
    explicit TRecordingSink(TPrompter& prompter = ConsolePrompter())
        : prompter_(prompter) {}

    void BeginProgress(std::int64_t max, std::int64_t, TProgressAnimation, std::string_view caption, bool,
                       bool) override {
        Calls.push_back("begin " + std::string(caption) + " max=" + std::to_string(max));
    }
    bool ReportProgress(std::string_view text, std::int64_t position) override {
        Calls.push_back("report " + std::string(text));
        LastPosition = position;
        if (CancelWhen && CancelWhen(std::string(text), position)) {
            cancel = true;
        }
        return cancel;
    }
    void StepProgress(std::string_view text) override {
        Calls.push_back("step");
        if (CancelWhen && CancelWhen(std::string(text), -1)) {
            cancel = true;
        }
    }
    void EndProgress() override { Calls.push_back("end"); }
    std::int64_t SecondsSinceBegin() const override { return Seconds; }
    void SetStatusText(std::string_view text) override { Calls.push_back("status " + std::string(text)); }
    void ProcessEvents() override { ++EventRounds; }
    // Runs the work here, after WhileAside: what a window would handle while the work runs.
    void RunAside(const std::function<void(TProgressSink& progress)>& work) override {
        if (WhileAside) {
            WhileAside();
        }
        work(*this);
    }
    bool CancelRequested() const override { return cancel; }
    void RequestCancel() override { cancel = true; }
    TPrompter& Prompter() override { return prompter_; }

    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& call : Calls) {
            if (call.rfind(prefix, 0) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }

    std::vector<std::string> Calls;
    std::function<bool(const std::string&, std::int64_t)> CancelWhen;
    std::function<void()> WhileAside;
    std::int64_t LastPosition = 0;
    std::int64_t Seconds = 0;
    int EventRounds = 0;

private:
    TPrompter& prompter_;
    bool cancel = false;
};

// Answers the retry question from a script (then No) and keeps the questions.
class TScriptedRetryPrompter final : public TRetryPrompter {
public:
    TRetryAnswer AskRetry(const std::string& text) override {
        Questions.push_back(text);
        if (OnAsk) {
            OnAsk();
        }
        if (Answers.empty()) {
            return TRetryAnswer::No;
        }
        const TRetryAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    std::deque<TRetryAnswer> Answers;
    std::vector<std::string> Questions;
    std::function<void()> OnAsk;
};

// The services a location download talks to, all recording.
struct TRecordingServices {
    explicit TRecordingServices(const TNetworkOptions& network)
        : options(network) {}
    TDownloadServices Services() { return {options, sink, question, messageBox}; }

    TNetworkOptions options;
    TRecordingSink sink;
    TScriptedRetryPrompter prompter;
    TRetryQuestion question{prompter, sink};
    RecordingPrompter messageBox;
};

} // namespace qfo::test
