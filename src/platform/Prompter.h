#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qfo {

// How code below the user interface tells the user something or asks a question. Whoever makes that code
// hands it one: the window its own, tests one that records and answers, the drivers one that prints.
class TPrompter {
public:
    virtual ~TPrompter() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void ShowWarning(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // Yes or No; false is No.
    virtual bool AskYesNo(const std::string& text) = 0;
};

// Messages go to standard error, from any thread; questions take their safe answer.
TPrompter& ConsolePrompter();

// A prompter that work on any thread may be handed. On the thread that made it, everything goes to the shown
// prompter. Any other thread's messages are held until that thread shows them (ShowHeld), and its questions,
// which nobody there waits to answer, take the safe answer.
class THeldPrompter final : public TPrompter {
public:
    explicit THeldPrompter(TPrompter& shown);
    // Messages still held go to standard error: the thread that was to show them is done with them.
    ~THeldPrompter() override;
    THeldPrompter(const THeldPrompter&) = delete;
    THeldPrompter& operator=(const THeldPrompter&) = delete;

    void ShowMessage(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;

    // On the making thread: shows the messages other threads raised, in their order. Elsewhere it does
    // nothing, so that progress and pool code may call it wherever they run.
    void ShowHeld();

private:
    using TShow = void (TPrompter::*)(const std::string&);
    struct THeldPrompt {
        TShow Show;
        std::string Text;
    };

    void Tell(TShow show, const std::string& text);
    std::vector<THeldPrompt> TakeHeld();
    bool OnOwnThread() const { return owner_ == std::this_thread::get_id(); }
    bool ShownHere() const;

    TPrompter& shown_;
    const std::thread::id owner_;
    std::mutex heldLock_;
    std::vector<THeldPrompt> held_;
};

} // namespace qfo
