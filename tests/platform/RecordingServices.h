#pragma once

#include "platform/ProgressSink.h"
#include "platform/Prompter.h"
#include "platform/RetryQuestion.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qfo::test {

// Records what reaches the progress display as lines ("begin <caption> max=<n>", "report <text>", "step",
// "end", "status <text>"); can raise the cancel request when a condition on the calls holds.
class TRecordingSink final : public TProgressSink {
public:
    void BeginProgress(std::int64_t max, std::int64_t, TProgressAnimation, const std::string& caption, bool,
                       bool) override {
        Calls.push_back("begin " + caption + " max=" + std::to_string(max));
    }
    bool ReportProgress(const std::string& text, std::int64_t position) override {
        Calls.push_back("report " + text);
        LastPosition = position;
        if (CancelWhen && CancelWhen(text, position)) {
            cancel = true;
        }
        return cancel;
    }
    void StepProgress(const std::string&) override { Calls.push_back("step"); }
    void EndProgress() override { Calls.push_back("end"); }
    void SetStatusText(const std::string& text) override { Calls.push_back("status " + text); }
    void ProcessEvents() override { ++EventRounds; }
    bool CancelRequested() const override { return cancel; }
    void RequestCancel() override { cancel = true; }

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
    std::int64_t LastPosition = 0;
    int EventRounds = 0;

private:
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

class TRecordingPrompter final : public TPrompter {
public:
    void ShowMessage(const std::string& text) override { Shown.push_back(text); }
    void ShowWarning(const std::string& text) override { Shown.push_back(text); }
    void ShowError(const std::string& text) override { Shown.push_back(text); }
    bool AskYesNo(const std::string& text) override {
        Shown.push_back(text);
        return false;
    }
    std::vector<std::string> Shown;
};

} // namespace qfo::test
