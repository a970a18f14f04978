#pragma once

#include "platform/Prompter.h"

#include <string>
#include <thread>
#include <vector>

namespace qfo::test {

// Records every message and question and answers questions with the given answer.
class RecordingPrompter final : public TPrompter {
public:
    explicit RecordingPrompter(bool answer = false)
        : answer_(answer) {}
    RecordingPrompter(const RecordingPrompter&) = delete;
    RecordingPrompter& operator=(const RecordingPrompter&) = delete;

    void ShowMessage(const std::string& text) override { Record(text); }
    void ShowWarning(const std::string& text) override { Record(text); }
    void ShowError(const std::string& text) override { Record(text); }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answer_;
    }

    std::vector<std::string> messages;
    // The thread each message was shown on, beside messages.
    std::vector<std::thread::id> messageThreads;
    std::vector<std::string> questions;

private:
    void Record(const std::string& text) {
        messages.push_back(text);
        messageThreads.push_back(std::this_thread::get_id());
    }

    bool answer_;
};

} // namespace qfo::test
