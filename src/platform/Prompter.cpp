/*
 * Sends messages from worker threads to the prompter of the thread that made a THeldPrompter.
 * Calls on that thread go straight through. From other threads, Tell queues the message with its
 * show method under the lock, and ShowHeld, on the owner thread, replays the queue through the
 * shown prompter in order. The destructor sends whatever is still queued to the console prompter.
 */
#include "platform/Prompter.h"

#include <cassert>
#include <cstdio>
#include <utility>

namespace qfo {
namespace {

class TConsolePrompter final : public TPrompter {
public:
    void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void ShowWarning(const std::string& text) override {
        std::fprintf(stderr, "Warning: %s\n", text.c_str());
    }
    void ShowError(const std::string& text) override { std::fprintf(stderr, "Error: %s\n", text.c_str()); }
    bool AskYesNo(const std::string& text) override {
        std::fprintf(stderr, "%s (answered No)\n", text.c_str());
        return false;
    }
};

} // namespace

TPrompter& ConsolePrompter() {
    // A function-local static, built once on first use and shared by every caller.
    static TConsolePrompter console;
    return console;
}

THeldPrompter::THeldPrompter(TPrompter& shown)
    : shown_(shown)
    , owner_(std::this_thread::get_id()) {}

THeldPrompter::~THeldPrompter() {
    for (const THeldPrompt& prompt : TakeHeld())
        (ConsolePrompter().*prompt.Show)(prompt.Text);
}

void THeldPrompter::ShowMessage(const std::string& text) {
    Tell(&TPrompter::ShowMessage, text);
}

void THeldPrompter::ShowWarning(const std::string& text) {
    Tell(&TPrompter::ShowWarning, text);
}

void THeldPrompter::ShowError(const std::string& text) {
    Tell(&TPrompter::ShowError, text);
}

bool THeldPrompter::AskYesNo(const std::string& text) {
    // A question from another thread has nobody to answer it, so debug builds stop here and other
    // builds get the console's No.
    if (ShownHere())
        return shown_.AskYesNo(text);
    assert(!"a question asked off the prompter's thread");
    return ConsolePrompter().AskYesNo(text);
}

void THeldPrompter::ShowHeld() {
    if (!OnOwnThread())
        return;
    // Taken first: a message box handles events, and they may show held messages again.
    for (const THeldPrompt& prompt : TakeHeld())
        (shown_.*prompt.Show)(prompt.Text);
}

void THeldPrompter::Tell(TShow show, const std::string& text) {
    if (ShownHere()) {
        (shown_.*show)(text);
        return;
    }
    const std::lock_guard hold(heldLock_);
    held_.push_back({show, text});
}

// Standard error takes messages from any thread.
bool THeldPrompter::ShownHere() const {
    return OnOwnThread() || &shown_ == &ConsolePrompter();
}

std::vector<THeldPrompter::THeldPrompt> THeldPrompter::TakeHeld() {
    // The list is swapped out under the lock so the prompts are shown without holding it, while
    // other threads keep queuing.
    const std::lock_guard hold(heldLock_);
    return std::exchange(held_, {});
}

} // namespace qfo
