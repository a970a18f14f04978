#pragma once

#include <string>

namespace qfo {

// How code below the user interface tells the user something or asks a question. The main window installs
// its own; tests install one that records and answers; without one, messages go to standard error and
// questions take their safe answer.
class TPrompter {
public:
    virtual ~TPrompter() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void ShowWarning(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // Yes or No; false is No.
    virtual bool AskYesNo(const std::string& text) = 0;
};

TPrompter& Prompter();
// Installs a prompter (not owned); nullptr restores the default one.
void SetPrompter(TPrompter* prompter);

} // namespace qfo
