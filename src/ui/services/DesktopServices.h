#pragma once

#include "ui/services/AppServices.h"

namespace qfo {

// The prompter of the running program: message boxes and file dialogs over the active window.
class TDesktopPrompter final : public TUserPrompter {
public:
    void ShowMessage(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    TYesNoCancel AskYesNoCancel(const std::string& text) override;
    TRetryAnswer AskRetry(const std::string& text) override;
    std::optional<TOpenMode> ChooseOpenMode(bool& dontAskAgain) override;
    TPageTaggingAnswer AskPageTagging(bool& dontWarnAgain) override;
    std::string OpenFileName(const std::string& title, const std::string& filter) override;
    std::string SaveFileName(const std::string& title, const std::string& filter,
                             const std::string& defaultExtension, const std::string& initial) override;
    std::vector<std::string> OpenFileNames(const std::string& title, const std::string& filter,
                                           const std::string& initial) override;
    std::string SelectFolder(const std::string& title, const std::string& initial) override;
    bool AskOkCancel(const std::string& text) override;
    bool ChooseColor(std::int32_t& color) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    TGlobalFiltersAnswer AskGlobalFiltersWarning(bool& dontTellAgain) override;
};

// The desktop's own handlers for web pages and folders.
class TDesktopShell final : public TShell {
public:
    void OpenUrl(const std::string& url) override;
    void OpenFolder(const std::string& folder) override;
    void OpenFile(const std::string& fileName) override;
    bool OpenInTextEditor(const std::string& file) override;
    std::string TextEditorProgram() const override;
};

// "Caption (*.a)|*.a|Other (*.b)|*.b" as Qt's file dialogs take it: "Caption (*.a);;Other (*.b)".
std::string QtFileFilter(const std::string& filter);

} // namespace qfo
