/*
 * Drives the project on show through the shared CurrentProject and ProjectModified: it opens
 * project or log files, writes the sample project, saves under the current or a chosen name, and
 * reads the logs into a model. Loading, saving and sample creation show their exceptions through
 * the prompter and return early, so the Open and Saved handlers run only after success. FileOpen
 * and SampleLogs call AskSaveProject before replacing the project; OpenProjectFile and
 * OpenLogFiles do not ask. Analyse wraps a TStartManager run with progress and, for the sample, a
 * time shift that lasts only for that reading.
 */
#include "ui/mainwindow/ProjectSession.h"

#include "loading/ProjectLoad.h"
#include "loading/fetching/LogFileList.h"
#include "loading/fetching/StartManager.h"
#include "loading/parsing/ParseProblemRecorder.h"
#include "loading/progress/Progress.h"
#include "model/QFOFile.h"
#include "model/SampleProject.h"
#include "platform/DataFolders.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "ui/services/AppServices.h"

#include <cmath>
#include <filesystem>

namespace qfo {
namespace {

// Unnamed() compares against this exact name, and a project that carries it has no file of its
// own, so FileSave goes through FileSaveAs.
constexpr const char* UnnamedProject = "Unnamed.qfo";
// Caption and pattern pairs separated by '|', in the order the open dialog lists them, with the
// project type first.
constexpr const char* OpenFilter = "Quarry Fen Orbit File (*.qfo)|*.qfo|Log files (*.log)|*.log|Zip files "
                                   "(*.zip)|*.zip|GZip files (*.gz)|*.gz|All files (*.*)|*.*";
constexpr const char* SaveFilter = "Quarry Fen Orbit File (*.qfo)|*.qfo";

// The whole days from the sample logs' last day to today, by which the sample's times move forward.
double SampleShiftDays() {
    TDateTime lastSampleDay = 0;
    TryEncodeDate(2009, 5, 31, lastSampleDay);
    // trunc drops today's time of day, so the shift is whole days: a Now() 100.75 days past the
    // last sample day gives 100.
    return std::trunc(Now()) - lastSampleDay;
}

// Loads the project file as CurrentProject, unmodified; false after showing why it could not.
bool LoadProject(const std::string& fileName, TUserPrompter& prompter) {
    // Any std::exception from Load is shown, and ProjectModified is left as it was.
    try {
        CurrentProject.Load(fileName);
    } catch (const std::exception& error) {
        prompter.ShowError(error.what());
        return false;
    }
    // A freshly loaded project matches its file.
    ProjectModified = false;
    return true;
}

} // namespace

TProjectSession::TProjectSession(TUserPrompter& prompter, TProgress& progress,
                                 TParseProblemRecorder& problems, THandlers handlers, QObject* parent)
    : QObject(parent)
    , prompter_(prompter)
    , progress_(progress)
    , problems_(problems)
    , handlers_(std::move(handlers)) {}

void TProjectSession::OpenProjectFile(const std::string& fileName, TOpenMode mode) {
    std::error_code error;
    // The error_code form does not throw, so a missing path, a folder and an unreadable entry all
    // end in the not-found message.
    if (!std::filesystem::is_regular_file(fileName, error)) {
        prompter_.ShowError("File not found (" + fileName + ")");
        return;
    }
    if (LoadProject(fileName, prompter_))
        handlers_.Open(mode);
}

void TProjectSession::FileOpen() {
    // Cancelling the save question, or a failed save, ends here before any dialog opens.
    if (!AskSaveProject())
        return;
    const std::string chosen = prompter_.OpenFileName("Open Quarry Fen Orbit file", OpenFilter);
    // An empty name means the user closed the dialog.
    if (chosen.empty())
        return;
    // Anything but a project file becomes the log location of a new project.
    if (!IsProjectFileName(chosen)) {
        CurrentProject.NewProject();
        CurrentProject.AddLogFileLocation(chosen);
    } else if (!LoadProject(chosen, prompter_)) {
        return;
    }
    handlers_.Open(TOpenMode::Ask);
}

void TProjectSession::SampleLogs() {
    if (!AskSaveProject())
        return;
    try {
        // Writes the sample project anew from the shipped data; on failure the error is shown and
        // nothing opens.
        CreateSampleProject(GetShippedDataFolder());
    } catch (const std::exception& error) {
        prompter_.ShowError(error.what());
        return;
    }
    handlers_.Open(TOpenMode::Ask);
}

void TProjectSession::OpenLogFiles(const std::vector<std::string>& fileNames) {
    CurrentProject.NewProject();
    // A log brought in by hand is read whole, whatever its dates.
    CurrentProject.SetLastDays(0);
    for (const std::string& fileName : fileNames)
        CurrentProject.AddLogFileLocation(fileName);
    handlers_.Open(TOpenMode::Ask);
}

bool TProjectSession::AskSaveProject() {
    if (!ProjectModified)
        return true;
    switch (prompter_.AskYesNoCancel("File \"" + CurrentProject.FileName + "\" is not saved.\r" +
                                     "Do you want to save it now?")) {
    case TYesNoCancel::Yes:
        // A cancelled or failed save keeps the project open, so nothing is lost.
        return Unnamed() ? FileSaveAs() : SaveProject();
    case TYesNoCancel::No:
        return true;
    // Cancel falls through to false and leaves the project and its changes untouched.
    case TYesNoCancel::Cancel:
        break;
    }
    return false;
}

bool TProjectSession::SaveProject() {
    try {
        // Save writes to CurrentProject.FileName; FileSaveAs sets that name before calling here.
        CurrentProject.Save();
    } catch (const std::exception& error) {
        prompter_.ShowError(error.what());
        return false;
    }
    ProjectModified = false;
    // Saved runs only after a successful write, so the window's caption and recent list take the
    // name just saved.
    handlers_.Saved();
    return true;
}

void TProjectSession::FileSave() {
    // The result is dropped here because a failure has already been shown to the user.
    if (Unnamed())
        FileSaveAs();
    else
        SaveProject();
}

bool TProjectSession::FileSaveAs() {
    const std::string chosen =
        prompter_.SaveFileName("Save Quarry Fen Orbit file", SaveFilter, "qfo", CurrentProject.FileName);
    if (chosen.empty())
        return false;
    // The old name is put back on failure, so an unnamed project still counts as Unnamed and its
    // next save asks for a name again.
    const std::string previous = CurrentProject.FileName;
    CurrentProject.FileName = chosen;
    if (SaveProject())
        return true;
    CurrentProject.FileName = previous;
    return false;
}

bool TProjectSession::Unnamed() const {
    return CurrentProject.FileName == UnnamedProject;
}

std::string TProjectSession::Analyse(TOpenMode mode) {
    // The sample flag is worked out again from the file name on every reading.
    const bool sample = IsSampleProject(CurrentProject.FileName);
    const double correction = CurrentProject.GetTimeCorrection();
    CurrentProject.IsSample = sample;
    if (sample)
        CurrentProject.SetTimeCorrection(correction + SampleShiftDays());
    std::string failure;
    try {
        // A cancel asked before the start skips the reading but still ends the progress and hands
        // over the model below.
        if (!progress_.CancelRequested()) {
            TStartManager manager(CurrentProject, progress_, prompter_);
            // Only SkipDownload sets the flag; any other mode leaves it false.
            manager.SkipDownload = mode == TOpenMode::SkipDownload;
            manager.OnSizeKnown = [this](std::int64_t total, std::int64_t step) {
                progress_.BeginLoadProgress(total, step);
            };
            manager.OnLoad = [this](TLogFileList& files, std::int64_t step) {
                LoadProjectFiles(CurrentProject, files, step, progress_, problems_);
            };
            // The reports are told as soon as the manager frees the model they hold.
            manager.OnModelFreed = handlers_.ModelChanged;
            manager.Run();
        }
    } catch (const EAbort&) {
        // A cancelled load shows what was read.
    } catch (const std::exception& error) {
        // Other errors are returned as text rather than shown, which leaves reporting them to the
        // caller.
        failure = error.what();
    }
    // These three steps run after success, cancel and error alike.
    progress_.EndProgress();
    handlers_.ModelChanged();
    if (sample)
        CurrentProject.SetTimeCorrection(correction);
    return failure;
}

} // namespace qfo
