#pragma once

#include "ui/services/PromptAnswers.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

namespace qfo {

class TParseProblemRecorder;
class TProgress;
class TUserPrompter;

// The project on show: loaded from its file or made of log files, read into the model, and saved. It asks the
// user through the prompter and leaves the window to open the project's reports and dialogs.
class TProjectSession final : public QObject {
public:
    struct THandlers {
        // CurrentProject was loaded or made anew: the window opens it in the mode.
        std::function<void(TOpenMode mode)> Open;
        // CurrentProject was saved under its file name.
        std::function<void()> Saved;
        // The reading freed the model or made a new one: the reports take CurrentModel.
        std::function<void()> ModelChanged;
    };
    TProjectSession(TUserPrompter& prompter, TProgress& progress, TParseProblemRecorder& problems,
                    THandlers handlers, QObject* parent);

    // Loads the project file and opens it; "File not found (%s)" when it does not exist.
    void OpenProjectFile(const std::string& fileName, TOpenMode mode);
    // A project file, or a log file as a new project, chosen by the user; the modified project is saved
    // first.
    void FileOpen();
    // The sample project, written anew; the modified project is saved first.
    void SampleLogs();
    // A new project of the log files, read whole.
    void OpenLogFiles(const std::vector<std::string>& fileNames);
    // Asks to save a modified project; false when the user cancelled or the save failed.
    bool AskSaveProject();
    bool SaveProject();
    void FileSave();
    // Saves under a name the user chooses; false when cancelled or failed, the name then stays.
    bool FileSaveAs();
    // The project has no file of its own yet.
    bool Unnamed() const;
    // Reads the project's logs into a new model: the error that stopped the reading, empty when none. A
    // cancelled reading keeps what was read.
    std::string Analyse(TOpenMode mode);

private:
    TUserPrompter& prompter_;
    TProgress& progress_;
    TParseProblemRecorder& problems_;
    THandlers handlers_;
};

} // namespace qfo
