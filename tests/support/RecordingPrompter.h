#pragma once

#include "platform/Prompter.h"

#include <string>
#include <vector>

namespace qfo::test {

// Records every message and question and answers questions with the given answer; installed for its life.
class RecordingPrompter final : public TPrompter {
public:
    explicit RecordingPrompter(bool answer = false)
        : answer_(answer) {
        SetPrompter(this);
    }
    ~RecordingPrompter() override { SetPrompter(nullptr); }
    RecordingPrompter(const RecordingPrompter&) = delete;
    RecordingPrompter& operator=(const RecordingPrompter&) = delete;

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowWarning(const std::string& text) override { messages.push_back(text); }
    void ShowError(const std::string& text) override { messages.push_back(text); }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answer_;
    }

    std::vector<std::string> messages;
    std::vector<std::string> questions;

private:
    bool answer_;
};

} // namespace qfo::test
