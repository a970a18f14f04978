// The load driver of the benchmarks: loads log files (or the logs of one ".qfo" project) into a finished
// model, as the program does, and prints what it built and what it cost, one key=value a line (the usage
// text below tells the options and the exit codes). The data folder (cache, "KnownFiles.dat") is a folder of
// its own under the temporary folder unless --data-dir says otherwise, so that a second run replays the
// caches of the first.
#include "DriverCommandLine.h"
#include "DriverLoad.h"
#include "model/DomainList.h"
#include "model/HitStore.h"
#include "model/QuarryModel.h"
#include "model/SessionList.h"
#include "platform/DateTime.h"
#include "platform/HugePageHeap.h"
#include "reports/CountInParts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sys/resource.h>

namespace {

using namespace qfo;

const bench::TDriverSyntax Syntax{
    "qfo-load",
    "usage: qfo-load [OPTION]... (LOG... | PROJECT.qfo)\n"
    "Loads the logs, or the local logs of one project, into a finished model as the program does and prints\n"
    "what it built and what it cost, one key=value a line.\n"
    "\n"
    "  --threads N      threads of the load: the loading thread and N-1 workers (default: one a core)\n"
    "  --no-cache       neither replays nor writes the cache of parsed logs\n"
    "  --clear-cache    empties the cache first\n"
    "  --data-dir DIR   the data folder: cache and \"KnownFiles.dat\" (default: qfo-load-data in the\n"
    "                   temporary folder)\n"
    "  -h, --help       prints this text\n"
    "\n"
    "A log that cannot be read, wholly or in part, leaves the rest of the model: each message of the "
    "reading\n"
    "goes to the error stream, the figures are printed with read_errors=<the number of those messages>,\n"
    "and the exit code is 0. Exits with 1 when there is no model (the project, the reference data or the\n"
    "temporary folder cannot be used), 2 on a wrong command line.\n",
    {{"--threads", true}, {"--no-cache", false}, {"--clear-cache", false}, {"--data-dir", true}},
    1};

struct TArguments {
    int Threads = 0; // one a core
    bool UseCache = true;
    bool ClearCache = false;
    std::string DataDir; // empty: qfo-load-data in the temporary folder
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

struct THitSummary {
    std::uint64_t Bytes = 0;
    TDateTime First = 0;
    TDateTime Last = 0;
    bool Any = false;
};

void Take(THitSummary& summary, std::uint64_t bytes, TDateTime first, TDateTime last) {
    summary.Bytes += bytes;
    summary.First = summary.Any ? std::min(summary.First, first) : first;
    summary.Last = summary.Any ? std::max(summary.Last, last) : last;
    summary.Any = true;
}

// The bytes and the time span of every hit, read side by side: the process is timed as a whole, and one
// thread reading millions of hits would add to it.
THitSummary SummaryOf(const THitStore& hits) {
    const auto parts = CountInParts<THitSummary>(
        static_cast<std::size_t>(hits.Count()), [] { return THitSummary{}; },
        [&](THitSummary& part, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                Take(part, hits.At(i)->GetBytes(), hits.At(i)->Time, hits.At(i)->Time);
        });
    THitSummary all;
    for (const THitSummary& part : parts)
        if (part.Any)
            Take(all, part.Bytes, part.First, part.Last);
    return all;
}

// Loads and prints; ends the process itself after a load, so that the model is not taken apart.
int Run(const TArguments& arguments) {
    const std::string dataDir = arguments.DataDir.empty()
                                    ? (bench::DriverTemporaryFolder() / "qfo-load-data").string()
                                    : arguments.DataDir;
    bench::TDriverMessages messages(Syntax.Program);
    if (!bench::PrepareDriverData(dataDir, messages) || messages.Warnings > 0)
        return bench::DriverFailure(Syntax.Program,
                                    "cannot install or read the reference data in " + dataDir);

    TQFOFile project;
    bench::TDriverLoadOptions options;
    options.Threads = arguments.Threads;
    options.UseCache = arguments.UseCache;
    options.ClearCache = arguments.ClearCache;
    const bench::TDriverLoadResult loaded = bench::LoadInputs(arguments.Inputs, options, project, messages);

    const TQuarryModel& model = *CurrentModel;
    const THitSummary summary = SummaryOf(*model.Hits);
    std::cout << "lines=" << loaded.LinesRead << "\n"
              << "parse_problems=" << loaded.ParseProblems << "\n"
              << "read_errors=" << messages.Warnings << "\n"
              << "hits=" << model.Hits->Count() << "\n"
              << "clients=" << model.Domains->Count() << "\n"
              << "timed_sessions=" << model.TimedSessions->Count() << "\n"
              << "client_sessions=" << model.ClientSessions->Count() << "\n"
              << "bytes=" << summary.Bytes << "\n"
              << "first_hit=" << IsoDateTime(summary.First, summary.Any) << "\n"
              << "last_hit=" << IsoDateTime(summary.Last, summary.Any) << "\n"
              << "seconds=" << loaded.Seconds << "\n"
              << "finish_seconds=" << loaded.FinishSeconds << "\n"
              << "peak_rss_bytes=" << PeakRssBytes() << "\n";
    // Everything is saved by now; taking the model apart would only lengthen the process that the
    // comparison times, so it ends here.
    std::cout.flush();
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
    qfo::RestartWithLargeHeap(argv);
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
