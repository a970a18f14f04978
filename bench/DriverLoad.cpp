/*
 * Loads input for the benchmark drivers the way the program does. PrepareDriverData points
 * QFO_DATA_DIR at a data folder and installs and reads the reference lists. LoadInputs turns a
 * project or a list of log files into files to read, sets up threads and cache, and runs a loader
 * into a project builder. It times the whole load and the finishing separately. TDriverMessages
 * prints what the loading says and counts its warnings and errors.
 */
#include "DriverLoad.h"

#include "loading/LoaderFromLogFile.h"
#include "loading/building/BuilderHitTarget.h"
#include "loading/cache/Caching.h"
#include "loading/parsing/ParseProblemRecorder.h"
#include "loading/progress/Progress.h"
#include "model/FirstStart.h"
#include "model/Location.h"
#include "model/ReferenceData.h"
#include "model/Wildcards.h"
#include "platform/DataFolders.h"
#include "platform/Tasks.h"
#include "support/QuietDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace qfo::bench {
namespace {

// Goes on whatever the problems.
class TNoQuestions final : public TParseProblemsView {
public:
    // Never asks anything: reading goes on after any problem, and the problem list is not
    // displayed.
    bool AskToCancelReading(const std::string&) override { return false; }
    void ShowParseProblems(const TParseErrorList&) override {}
};

// A relative log folder lies beside the project or, for the sample project, in the shipped data folder.
std::filesystem::path LogFolder(const std::string& folder, const std::filesystem::path& projectFile) {
    const std::filesystem::path path(folder);
    if (path.is_absolute())
        return path;
    std::error_code error;
    const std::filesystem::path besideProject = projectFile.parent_path() / path;
    // A failed check counts as "not a folder". For example, with folder "logs" and project
    // /p/site.qfo, this gives /p/logs if it exists and the shipped data folder's "logs" otherwise.
    if (std::filesystem::is_directory(besideProject, error))
        return besideProject;
    return std::filesystem::path(GetShippedDataFolder()) / path;
}

// The local log files of the project's locations that match their wildcards.
std::vector<TFileToRead> ProjectFiles(TQFOFile& project, const std::filesystem::path& projectFile) {
    std::vector<TFileToRead> files;
    for (int i = 0; i < project.GetLocationCount(); ++i) {
        TLocation& location = project.GetLocation(i);
        std::vector<std::string> names;
        std::error_code error;
        const std::filesystem::path folder = LogFolder(location.GetLogFileFolder(), projectFile);
        // With an error code, a missing or unreadable folder yields no entries instead of
        // throwing, so that location adds no files.
        for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = item.path().filename().string();
            // The wildcard is matched against the bare file name, not the path. Entries whose type
            // cannot be read are skipped.
            if (item.is_regular_file(error) && MatchesWildcards(name, location.GetLogFileWildcard()))
                names.push_back(item.path().string());
        }
        // Full paths are sorted, so each location's files are read in name order whatever order
        // the folder lists them in.
        std::sort(names.begin(), names.end());
        for (std::string& name : names)
            files.push_back({std::move(name), location.GetPrefix()});
    }
    return files;
}

} // namespace

TDriverMessages::TDriverMessages(std::string_view program)
    : program_(program) {}

void TDriverMessages::ShowMessage(const std::string& text) {
    Print(text);
}

void TDriverMessages::ShowWarning(const std::string& text) {
    Print(text);
    ++Warnings;
}

void TDriverMessages::ShowError(const std::string& text) {
    Print(text);
    // Errors share the warning counter.
    ++Warnings;
}

bool TDriverMessages::AskYesNo(const std::string& text) {
    // The appended note shows in the output that the question was answered without asking.
    Print(text + " (answered no)");
    return false;
}

// The loading's messages break their lines with CR, as message boxes do.
void TDriverMessages::Print(std::string text) const {
    std::replace(text.begin(), text.end(), '\r', '\n');
    std::cerr << program_ << ": " << text << "\n";
}

bool PrepareDriverData(const std::string& dataDir, TPrompter& prompter) {
    // Throws std::filesystem::filesystem_error when the folder cannot be made.
    std::filesystem::create_directories(dataDir);
    // Overwrites any QFO_DATA_DIR already set, so installing and loading use this folder.
    setenv("QFO_DATA_DIR", dataDir.c_str(), 1);
    if (!InstallReferenceFiles(GetShippedDataFolder()))
        return false;
    try {
        LoadReferenceData(prompter);
    } catch (const EReferenceDataError& error) {
        prompter.ShowError(ReferenceDataErrorText(error));
        return false;
    }
    return true;
}

TDriverLoadResult LoadInputs(const std::vector<std::string>& inputs, const TDriverLoadOptions& options,
                             TQFOFile& project, TPrompter& prompter) {
    std::vector<TFileToRead> files;
    // Only a single input ending in ".qfo" is read as a project. Several inputs, even ".qfo" ones,
    // are read as log files with an empty prefix.
    if (inputs.size() == 1 && inputs[0].ends_with(".qfo")) {
        project.Load(inputs[0]);
        // Made absolute so the project's relative log folders resolve beside it even when it was
        // named by a relative path.
        files = ProjectFiles(project, std::filesystem::absolute(inputs[0]));
        if (files.empty())
            throw std::runtime_error("the project " + inputs[0] + " has no local log file to load");
    } else {
        for (const std::string& input : inputs)
            files.push_back({std::filesystem::absolute(input).string(), ""});
    }

    TLoadOptions loadOptions = LoadOptionsFromProject(project);
    loadOptions.UseCache = options.UseCache;
    // Threads includes the loading thread, so 4 gives 3 pool workers. Zero leaves the pool as it
    // is.
    if (options.Threads > 0)
        SetTaskWorkers(static_cast<unsigned>(options.Threads - 1));
    loadOptions.ParseThreads = DefaultParseThreads();
    // Cleared before the load starts, so this run cannot replay caches from an earlier run.
    if (options.ClearCache)
        TCaching(loadOptions.CacheFolder, loadOptions.Cache, "").Clear();

    test::TQuietDisplay display;
    TProgress progress(display, prompter);
    TNoQuestions view;
    TParseProblemRecorder problems(progress, view);
    std::int64_t bytesRead = 0;

    const auto start = std::chrono::steady_clock::now();
    auto finishStart = start;
    {
        auto builder = CreateProjectBuilder(project, loadOptions.Parser, &problems, &progress,
                                            GetSearchEnginesFileName());
        TBuilderHitTarget target(*builder);
        TLoaderFromLogFile loader(target, loadOptions);
        loader.Load(files, 100, progress, problems, bytesRead);
        finishStart = std::chrono::steady_clock::now();
        builder->Finish();
    }
    const auto end = std::chrono::steady_clock::now();
    TDriverLoadResult result;
    result.LinesRead = problems.LinesRead;
    result.ParseProblems = problems.ParseProblems.TotalCount();
    result.Seconds = std::chrono::duration<double>(end - start).count();
    result.FinishSeconds = std::chrono::duration<double>(end - finishStart).count();
    return result;
}

} // namespace qfo::bench
