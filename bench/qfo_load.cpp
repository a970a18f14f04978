// The load driver of the benchmarks: loads log files (or the logs of one ".qfo" project) into a finished
// model, as the program does, and prints what it built and what it cost, one key=value a line (the usage
// text below tells the options). The data folder (cache, "KnownFiles.dat") is a folder of its own under the
// temporary folder unless --data-dir says otherwise, so that a second run replays the caches of the first.
#include "DriverCommandLine.h"
#include "loading/BuilderHitTarget.h"
#include "loading/Caching.h"
#include "loading/LoaderFromLogFile.h"
#include "loading/ParseProblemRecorder.h"
#include "loading/Progress.h"
#include "model/DomainList.h"
#include "model/FirstStart.h"
#include "model/Globals.h"
#include "model/HitStore.h"
#include "model/IDList.h"
#include "model/Location.h"
#include "model/QFOFile.h"
#include "model/QuarryModel.h"
#include "model/SessionList.h"
#include "model/Wildcards.h"
#include "platform/DataFolders.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/Prompter.h"
#include "support/QuietDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sys/resource.h>

namespace {

using namespace qfo;

// Goes on whatever the problems.
class TNoQuestions final : public TParseProblemsView {
public:
    bool AskToCancelReading(const std::string&) override { return false; }
    void ShowParseProblems(const TParseErrorList&) override {}
};

const bench::TDriverSyntax Syntax{
    "qfo-load",
    "usage: qfo-load [OPTION]... (LOG... | PROJECT.qfo)\n"
    "Loads the logs, or the local logs of one project, into a finished model as the program does and prints\n"
    "what it built and what it cost, one key=value a line.\n"
    "\n"
    "  --threads N      parse threads, 0 to parse on the loading thread (default: set by the cores)\n"
    "  --no-cache       neither replays nor writes the cache of parsed logs\n"
    "  --clear-cache    empties the cache first\n"
    "  --data-dir DIR   the data folder: cache and \"KnownFiles.dat\" (default: qfo-load-data in the\n"
    "                   temporary folder)\n"
    "  -h, --help       prints this text\n"
    "\n"
    "Exits with 1 when the project, the reference data or a log cannot be read, 2 on a wrong command line.\n",
    {{"--threads", true}, {"--no-cache", false}, {"--clear-cache", false}, {"--data-dir", true}},
    1};

struct TArguments {
    int Threads = DefaultParseThreads();
    bool UseCache = true;
    bool ClearCache = false;
    std::string DataDir = (std::filesystem::temp_directory_path() / "qfo-load-data").string();
    std::vector<std::string> Inputs;
};

// The arguments of a command line without mistakes; nothing when --threads is not a number of threads.
std::optional<TArguments> ArgumentsOf(const bench::TDriverCommandLine& line) {
    TArguments arguments;
    if (const std::string* threads = line.Value("--threads")) {
        const auto count = bench::ReadWholeNumber(*threads, 0);
        if (!count || *count > 1024)
            return std::nullopt;
        arguments.Threads = static_cast<int>(*count);
    }
    arguments.UseCache = !line.Has("--no-cache");
    arguments.ClearCache = line.Has("--clear-cache");
    if (const std::string* folder = line.Value("--data-dir"))
        arguments.DataDir = *folder;
    arguments.Inputs = line.Arguments;
    return arguments;
}

// Passes the messages of the loader on to the error stream and remembers whether one was a warning or an
// error: a log or a list that could not be read fails the run.
class TFailureNotes final : public TPrompter {
public:
    TFailureNotes() { SetPrompter(this); }
    ~TFailureNotes() override { SetPrompter(nullptr); }
    TFailureNotes(const TFailureNotes&) = delete;
    TFailureNotes& operator=(const TFailureNotes&) = delete;

    void ShowMessage(const std::string& text) override { Print(text); }
    void ShowWarning(const std::string& text) override { Fail(text); }
    void ShowError(const std::string& text) override { Fail(text); }
    bool AskYesNo(const std::string& text) override {
        Print(text + " (answered No)");
        return false;
    }
    bool Failed = false;

private:
    void Fail(const std::string& text) {
        Print(text);
        Failed = true;
    }
    static void Print(std::string text) {
        std::replace(text.begin(), text.end(), '\r', '\n');
        std::cerr << Syntax.Program << ": " << text << "\n";
    }
};

// The local log files of the project's locations that match their wildcards.
std::vector<TFileToRead> ProjectFiles(TQFOFile& project) {
    std::vector<TFileToRead> files;
    for (int i = 0; i < project.GetLocationCount(); ++i) {
        TLocation& location = project.GetLocation(i);
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& item : std::filesystem::directory_iterator(location.GetLogFileFolder(), error)) {
            const std::string name = item.path().filename().string();
            if (item.is_regular_file(error) && MatchesWildcards(name, location.GetLogFileWildcard()))
                names.push_back(item.path().string());
        }
        std::sort(names.begin(), names.end());
        for (std::string& name : names)
            files.push_back({std::move(name), location.GetPrefix()});
    }
    return files;
}

void ReadReferenceData() {
    const std::string folder = GetShippedDataFolder();
    OSPatternList.LoadFromFile(folder + "/OS.dat");
    BrowserPatternList.LoadFromFile(folder + "/UserAgent.dat");
    SpiderAgentList.LoadFromFile(folder + "/SpiderList.dat");
    SpiderDomainList.LoadFromFile(folder + "/SpiderDomains.dat");
}

std::int64_t PeakRssBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

// "2015-05-17T10:05:03": the logs' time, which carries no zone; empty before the first hit.
std::string IsoDateTime(TDateTime value, bool any) {
    if (!any)
        return {};
    const DateParts date = DecodeDate(value);
    const TimeParts time = DecodeTime(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year, date.month, date.day,
                  time.hour, time.minute, time.second);
    return text;
}

// Loads and prints; exits the process itself after a load, so that the model is not taken apart.
int Run(const TArguments& arguments) {
    TFailureNotes notes;
    std::filesystem::create_directories(arguments.DataDir);
    setenv("QFO_DATA_DIR", arguments.DataDir.c_str(), 1);
    if (!InstallReferenceFiles(GetShippedDataFolder()))
        return bench::DriverFailure(Syntax.Program,
                                    "cannot install the reference data into " + arguments.DataDir);
    ReadReferenceData();
    if (notes.Failed)
        return bench::DriverFailure(Syntax.Program, "cannot read the reference data");

    TQFOFile project;
    std::vector<TFileToRead> files;
    if (arguments.Inputs.size() == 1 && arguments.Inputs[0].ends_with(".qfo")) {
        project.Load(arguments.Inputs[0]);
        files = ProjectFiles(project);
        if (files.empty())
            return bench::DriverFailure(Syntax.Program, "the project has no local log files to load");
    } else {
        for (const std::string& input : arguments.Inputs)
            files.push_back({std::filesystem::absolute(input).string(), ""});
    }

    TLoadOptions options = LoadOptionsFromProject(project);
    options.UseCache = arguments.UseCache;
    options.ParseThreads = arguments.Threads;
    if (arguments.ClearCache)
        TCaching(options.CacheFolder, options.Cache, "").Clear();

    test::TQuietDisplay display;
    TProgress progress(display);
    TNoQuestions view;
    TParseProblemRecorder problems(progress, view);
    std::int64_t bytesRead = 0;

    const auto start = std::chrono::steady_clock::now();
    auto finishStart = start;
    {
        auto builder =
            CreateProjectBuilder(project, options.Parser, &problems, &progress, GetSearchEnginesFileName());
        TBuilderHitTarget target(*builder);
        TLoaderFromLogFile loader(target, options);
        loader.Load(files, 100, progress, problems, bytesRead);
        if (notes.Failed) {
            bench::DriverFailure(Syntax.Program, "the load failed");
            std::_Exit(1);
        }
        finishStart = std::chrono::steady_clock::now();
        builder->Finish();
    }
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    const double finishSeconds = std::chrono::duration<double>(end - finishStart).count();

    const TQuarryModel& model = *CurrentModel;
    std::uint64_t bytes = 0;
    TDateTime first = 0;
    TDateTime last = 0;
    bool any = false;
    for (const TLogItem* hit : *model.Hits) {
        bytes += hit->Bytes;
        first = any ? std::min(first, hit->Time) : hit->Time;
        last = any ? std::max(last, hit->Time) : hit->Time;
        any = true;
    }
    std::cout << "lines=" << problems.LinesRead << "\n"
              << "parse_problems=" << problems.ParseProblems.TotalCount() << "\n"
              << "hits=" << model.Hits->Count() << "\n"
              << "clients=" << model.Domains->Count() << "\n"
              << "timed_sessions=" << model.TimedSessions->Count() << "\n"
              << "client_sessions=" << model.ClientSessions->Count() << "\n"
              << "bytes=" << bytes << "\n"
              << "first_hit=" << IsoDateTime(first, any) << "\n"
              << "last_hit=" << IsoDateTime(last, any) << "\n"
              << "seconds=" << seconds << "\n"
              << "finish_seconds=" << finishSeconds << "\n"
              << "peak_rss_bytes=" << PeakRssBytes() << "\n";
    // Everything is saved by now; taking the model apart would only lengthen the process that the
    // comparison times, so it ends here.
    std::cout.flush();
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
    const bench::TDriverCommandLine line = bench::ReadDriverCommandLine(Syntax, argc, argv);
    if (const auto exitCode = bench::AnswerHelpOrMistake(Syntax, line))
        return *exitCode;
    const std::optional<TArguments> arguments = ArgumentsOf(line);
    if (!arguments)
        return bench::UsageMistake(Syntax, "\"--threads\" takes a whole number of threads from 0 to 1024");
    try {
        return Run(*arguments);
    } catch (const std::exception& error) {
        return bench::DriverFailure(Syntax.Program, error.what());
    }
}
