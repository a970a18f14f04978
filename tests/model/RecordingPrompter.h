/*
 * Test prompter that registers itself through SetPrompter when built and clears it when destroyed,
 * appending the text of every message, warning, error and question to one list in call order.
 */
#pragma once

#include "platform/Prompter.h"

#include <string>
#include <vector>

namespace qfo {

// Installs itself for its lifetime and records every message.
class TRecordingPrompter final : public TPrompter {
public:
    TRecordingPrompter() { SetPrompter(this); }
    ~TRecordingPrompter() override { SetPrompter(nullptr); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowWarning(const std::string& text) override { messages.push_back(text); }
    void ShowError(const std::string& text) override { messages.push_back(text); }
    // Every question is answered no, so the code under test takes its declining path.
    bool AskYesNo(const std::string& text) override {
        messages.push_back(text);
        return false;
    }

    std::vector<std::string> messages;
};

} // namespace qfo
