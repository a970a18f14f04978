// The load driver of the benchmarks: loads log files (or the logs of one ".qfo" project) into a finished
// model, as the program does, and prints what it built and what it cost, one key=value a line.
//
//   qfo-load [--threads N] [--no-cache] [--clear-cache] [--data-dir DIR] (LOG... | PROJECT.qfo)
//
// finish_seconds, the part of seconds spent completing the model after the last line, is printed too.
// The data folder (cache, "KnownFiles.dat") is DIR, by default a folder of its own under the temporary
// folder, so that a second run replays the caches of the first.
#include "DriverLoad.h"
#include "model/DomainList.h"
#include "model/HitStore.h"
#include "model/QuarryModel.h"
#include "model/SessionList.h"
#include "platform/FixedFormats.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sys/resource.h>

namespace {

using namespace qfo;

struct TArguments {
    int Threads = 0; // one a core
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
    if (!bench::PrepareDriverData(arguments.DataDir)) {
        std::cerr << "cannot install the reference data into " << arguments.DataDir << "\n";
        return 1;
    }

    TQFOFile project;
    bench::TDriverLoadOptions options;
    options.Threads = arguments.Threads;
    options.UseCache = arguments.UseCache;
    options.ClearCache = arguments.ClearCache;
    const bench::TDriverLoadResult loaded = bench::LoadInputs(arguments.Inputs, options, project);

    const TQuarryModel& model = *CurrentModel;
    std::uint64_t bytes = 0;
    TDateTime first = 0;
    TDateTime last = 0;
    for (const TLogItem* hit : *model.Hits) {
        bytes += hit->GetBytes();
        first = first == 0 ? hit->Time : std::min(first, hit->Time);
        last = std::max(last, hit->Time);
    }
    std::cout << "lines=" << loaded.LinesRead << "\n"
              << "parse_problems=" << loaded.ParseProblems << "\n"
              << "hits=" << model.Hits->Count() << "\n"
              << "clients=" << model.Domains->Count() << "\n"
              << "timed_sessions=" << model.TimedSessions->Count() << "\n"
              << "client_sessions=" << model.ClientSessions->Count() << "\n"
              << "bytes=" << bytes << "\n"
              << "first_hit=" << FixedDateTimeToStr(first) << "\n"
              << "last_hit=" << FixedDateTimeToStr(last) << "\n"
              << "seconds=" << loaded.Seconds << "\n"
              << "finish_seconds=" << loaded.FinishSeconds << "\n"
              << "peak_rss_bytes=" << PeakRssBytes() << "\n";
    // Everything is saved by now; taking the model apart would only lengthen the process that the
    // comparison times, so it ends here.
    std::cout.flush();
    std::_Exit(0);
}
