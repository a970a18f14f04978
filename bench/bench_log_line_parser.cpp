// Parsing speed of combined-format lines on one core; the target is at least 1,000,000 lines per second.
#include "loading/parsing/LogLineParser.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the whole file at once; a missing file yields no lines, which the caller reports as an
// error. Empty lines are dropped.
std::vector<std::string> CombinedLines() {
    std::ifstream in(QFO_SHARED_DATA "/real-logs/elastic/apache_logs", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

void ParseCombinedLines(benchmark::State& state) {
    // Lines are loaded before the timed loop, so file reading is not measured.
    const std::vector<std::string> lines = CombinedLines();
    if (lines.empty()) {
        state.SkipWithError("no log lines found");
        return;
    }
    qfo::TLogParserOptions options;
    options.IndexFile = "index.html";
    qfo::TLogLineParser parser(options);
    parser.Format = qfo::TLogLineParser::FormatApache;
    std::int64_t parsed = 0;
    std::int64_t bytes = 0;
    qfo::TLogRecordView record;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            // The same record is overwritten on every call; only lines the parser reports as
            // Parsed are counted.
            parsed += parser.ParseLine(line, record) == qfo::TParseResult::Parsed;
            bytes += static_cast<std::int64_t>(line.size());
        }
        // Uses the last record, so the compiler cannot drop the parsing.
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    state.SetBytesProcessed(bytes);
    // Parsed lines per pass over the file: the running total divided by the number of iterations.
    state.counters["parsed"] = static_cast<double>(parsed) / static_cast<double>(state.iterations());
}
BENCHMARK(ParseCombinedLines)->Unit(benchmark::kMillisecond);

} // namespace
