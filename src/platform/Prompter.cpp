#include "platform/Prompter.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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

TConsolePrompter consolePrompter;
std::atomic<TPrompter*> current = &consolePrompter;
std::atomic<std::thread::id> owner;

struct THeldPrompt {
    void (TPrompter::*Show)(const std::string&);
    std::string Text;
};

std::mutex heldLock;
std::vector<THeldPrompt> held;

std::vector<THeldPrompt> TakeHeld() {
    const std::lock_guard hold(heldLock);
    return std::exchange(held, {});
}

// Stands in for the installed prompter on every thread but its own.
class THoldingPrompter final : public TPrompter {
public:
    void ShowMessage(const std::string& text) override { Hold(&TPrompter::ShowMessage, text); }
    void ShowWarning(const std::string& text) override { Hold(&TPrompter::ShowWarning, text); }
    void ShowError(const std::string& text) override { Hold(&TPrompter::ShowError, text); }
    bool AskYesNo(const std::string& text) override {
        assert(!"a question asked off the prompter's thread");
        return consolePrompter.AskYesNo(text);
    }

private:
    static void Hold(void (TPrompter::*show)(const std::string&), const std::string& text) {
        const std::lock_guard hold(heldLock);
        held.push_back({show, text});
    }
};

THoldingPrompter holdingPrompter;

bool OnOwnerThread() {
    return owner.load(std::memory_order_acquire) == std::this_thread::get_id();
}

} // namespace

TPrompter& Prompter() {
    TPrompter* installed = current.load(std::memory_order_acquire);
    // Standard error takes messages from any thread.
    if (installed == &consolePrompter || OnOwnerThread())
        return *installed;
    return holdingPrompter;
}

void SetPrompter(TPrompter* prompter) {
    for (const THeldPrompt& prompt : TakeHeld())
        (consolePrompter.*prompt.Show)(prompt.Text);
    owner.store(std::this_thread::get_id(), std::memory_order_release);
    current.store(prompter ? prompter : &consolePrompter, std::memory_order_release);
}

void ShowHeldPrompts() {
    if (!OnOwnerThread())
        return;
    // Taken first: a message box handles events, and they may show held messages again.
    for (const THeldPrompt& prompt : TakeHeld())
        (Prompter().*prompt.Show)(prompt.Text);
}

} // namespace qfo
