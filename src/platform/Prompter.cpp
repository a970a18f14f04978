#include "platform/Prompter.h"

#include <cstdio>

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
TPrompter* current = &consolePrompter;

} // namespace

TPrompter& Prompter() {
    return *current;
}

void SetPrompter(TPrompter* prompter) {
    current = prompter ? prompter : &consolePrompter;
}

} // namespace qfo
