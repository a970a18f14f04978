#pragma once

#include "loading/fetching/RetryQuestion.h"
#include "loading/resolving/HostLookup.h"
#include "platform/Prompter.h"
#include "ui/services/PromptAnswers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qfo {

class TClock;
class TSettingsBackend;
class TUpdateChecker;

// Every message box, question and file dialog of the windows. Production shows them; tests answer them.
class TUserPrompter : public TPrompter, public TRetryPrompter {
public:
    virtual TYesNoCancel AskYesNoCancel(const std::string& text) = 0;
    // The "Open project" task dialog: the chosen mode (never Ask), none when cancelled. dontAskAgain is the
    // verification box, in and out.
    virtual std::optional<TOpenMode> ChooseOpenMode(bool& dontAskAgain) = 0;
    // The "Page tagging not detected" task dialog. dontWarnAgain is the verification box, in and out.
    virtual TPageTaggingAnswer AskPageTagging(bool& dontWarnAgain) = 0;
    // A file to open or to save, empty when the dialog was cancelled. The filter is in the form
    // "Caption (*.ext)|*.ext|...".
    virtual std::string OpenFileName(const std::string& title, const std::string& filter) = 0;
    virtual std::string SaveFileName(const std::string& title, const std::string& filter,
                                     const std::string& defaultExtension, const std::string& initial) = 0;
    // Existing files to open, several at once; empty when cancelled. Starts at initial (a file or a folder).
    virtual std::vector<std::string> OpenFileNames(const std::string& title, const std::string& filter,
                                                   const std::string& initial) = 0;
    // A folder, empty when cancelled.
    virtual std::string SelectFolder(const std::string& title, const std::string& initial) = 0;
    // An information with OK and Cancel; true for OK.
    virtual bool AskOkCancel(const std::string& text) = 0;
    // The colour dialog on a colour (blue-green-red); false when cancelled.
    virtual bool ChooseColor(std::int32_t& color) = 0;
    // A line of text under the caption and prompt, starting as value; false when cancelled (value stays).
    virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
    // The "Global filters warning" task dialog. dontTellAgain is the verification box, in and out.
    virtual TGlobalFiltersAnswer AskGlobalFiltersWarning(bool& dontTellAgain) = 0;
};

// Opening web pages and folders in the user's desktop.
class TShell {
public:
    virtual ~TShell() = default;
    virtual void OpenUrl(const std::string& url) = 0;
    virtual void OpenFolder(const std::string& folder) = 0;
    // Opens a local file with the desktop's application for its type (a web page in the browser).
    virtual void OpenFile(const std::string& fileName) = 0;
    // Opens a text file in the desktop's editor for text; false when none could be started.
    virtual bool OpenInTextEditor(const std::string& file) = 0;
    // The program that OpenInTextEditor starts, as a message names it.
    virtual std::string TextEditorProgram() const = 0;
};

// What the main window and its dialogs need of the outside world. The data folders follow the environment
// (QFO_DATA_DIR, XDG_DATA_HOME), so tests set those.
struct TAppServices {
    // The settings store's backend: the program's QSettings, or an INI file of a test.
    std::function<std::unique_ptr<TSettingsBackend>()> MakeSettingsBackend;
    TUserPrompter& Prompter;
    TShell& Shell;
    const TClock& Clock;
    // The update check's network side; none turns the update check off (window tests).
    TUpdateChecker* UpdateChecker = nullptr;
    // Asked for the names of client addresses when the web service gives none.
    THostResolver HostResolver = SystemLookup;
};

} // namespace qfo
