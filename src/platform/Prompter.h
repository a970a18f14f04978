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

// An installed prompter belongs to the thread that installed it (the window's). Work on any other thread
// gets a stand-in: its messages are held until that thread shows them (ShowHeldPrompts), and its questions,
// which nobody on that thread waits to answer, take the safe answer.
TPrompter& Prompter();
// Installs a prompter (not owned) for the calling thread; nullptr restores the default one. Messages still
// held go to standard error: the thread that was to show them is done with them.
void SetPrompter(TPrompter* prompter);
// On the installed prompter's thread: shows the messages other threads raised, in their order. Elsewhere it
// does nothing, so that progress and pool code may call it wherever they run.
void ShowHeldPrompts();

} // namespace qfo
