// The load driver of the benchmarks: loads log files (or the logs of one ".qfo" project) into a finished
// model, as the program does, and prints what it built and what it cost, one key=value a line.
//
//   qfo-load [--threads N] [--no-cache] [--clear-cache] [--data-dir DIR] (LOG... | PROJECT.qfo)
//
// finish_seconds, the part of seconds spent completing the model after the last line, is printed too.
// The data folder (cache, "KnownFiles.dat") is DIR, by default a folder of its own under the temporary
// folder, so that a second run replays the caches of the first.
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
#include "platform/Errors.h"
#include "platform/FixedFormats.h"
#include "platform/Tasks.h"
#include "support/QuietDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sys/resource.h>

namespace {

using namespace qfo;

// Goes on whatever the problems.
class TNoQuestions final : public TParseProblemsView {
public:
    bool AskToCancelReading(const std::string&) override { return false; }
    void ShowParseProblems(const TParseErrorList&) override {}
};

struct TArguments {
    int Threads = 0; // the pool's default
    bool UseCache = true;
    bool ClearCache = false;
    std::string DataDir = (std::filesystem::temp_directory_path() / "qfo-load-data").string();
    std::vector<std::string> Inputs;
};

TArguments ParseArguments(int argc, char** argv) {
    TArguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--threads" && i + 1 < argc)
            arguments.Threads = std::atoi(argv[++i]);
        else if (arg == "--no-cache")
            arguments.UseCache = false;
        else if (arg == "--clear-cache")
            arguments.ClearCache = true;
        else if (arg == "--data-dir" && i + 1 < argc)
            arguments.DataDir = argv[++i];
        else
            arguments.Inputs.emplace_back(arg);
    }
    return arguments;
}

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

} // namespace

int main(int argc, char** argv) {
    const TArguments arguments = ParseArguments(argc, argv);
    if (arguments.Inputs.empty()) {
        std::cerr << "usage: qfo-load [--threads N] [--no-cache] [--clear-cache] [--data-dir DIR] "
                     "(LOG... | PROJECT.qfo)\n";
        return 2;
    }
    std::filesystem::create_directories(arguments.DataDir);
    setenv("QFO_DATA_DIR", arguments.DataDir.c_str(), 1);
    if (!InstallReferenceFiles(GetShippedDataFolder())) {
        std::cerr << "cannot install the reference data into " << arguments.DataDir << "\n";
        return 1;
    }
    ReadReferenceData();

    TQFOFile project;
    std::vector<TFileToRead> files;
    if (arguments.Inputs.size() == 1 && arguments.Inputs[0].ends_with(".qfo")) {
        project.Load(arguments.Inputs[0]);
        files = ProjectFiles(project);
    } else {
        for (const std::string& input : arguments.Inputs)
            files.push_back({std::filesystem::absolute(input).string(), ""});
    }

    TLoadOptions options = LoadOptionsFromProject(project);
    options.UseCache = arguments.UseCache;
    // The loading thread is one of the threads; the pool's workers are the others.
    if (arguments.Threads > 0)
        SetTaskWorkers(static_cast<unsigned>(arguments.Threads - 1));
    options.ParseThreads = DefaultParseThreads();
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
    for (const TLogItem* hit : *model.Hits) {
        bytes += hit->GetBytes();
        first = first == 0 ? hit->Time : std::min(first, hit->Time);
        last = std::max(last, hit->Time);
    }
    std::cout << "lines=" << problems.LinesRead << "\n"
              << "parse_problems=" << problems.ParseProblems.TotalCount() << "\n"
              << "hits=" << model.Hits->Count() << "\n"
              << "clients=" << model.Domains->Count() << "\n"
              << "timed_sessions=" << model.TimedSessions->Count() << "\n"
              << "client_sessions=" << model.ClientSessions->Count() << "\n"
              << "bytes=" << bytes << "\n"
              << "first_hit=" << FixedDateTimeToStr(first) << "\n"
              << "last_hit=" << FixedDateTimeToStr(last) << "\n"
              << "seconds=" << seconds << "\n"
              << "finish_seconds=" << finishSeconds << "\n"
              << "peak_rss_bytes=" << PeakRssBytes() << "\n";
    // Everything is saved by now; taking the model apart would only lengthen the process that the
    // comparison times, so it ends here.
    std::cout.flush();
    std::_Exit(0);
}
