// Writing and replaying the cache of a log of 2,000,000 parsed records (the combined-format sample log's
// records, repeated), plain and zipped; replayed record by record, and in batches as the loader does.
#include "loading/cache/CacheReplayTask.h"
#include "loading/cache/Caching.h"
#include "loading/parsing/LogLineParser.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The sample's records are repeated in turn until this many have been written.
constexpr std::int64_t RecordCount = 2'000'000;
const std::string SampleLog = QFO_SHARED_DATA "/real-logs/elastic/apache_logs";

const std::vector<qfo::TLogDataRec>& SampleRecords() {
    // Parsed once, on the first call. A missing log gives an empty list, which each benchmark
    // checks before running.
    static const std::vector<qfo::TLogDataRec> records = [] {
        qfo::TLogParserOptions options;
        options.IndexFile = "index.html";
        qfo::TLogLineParser parser(options);
        parser.Format = qfo::TLogLineParser::FormatApache;
        std::vector<qfo::TLogDataRec> parsed;
        std::ifstream in(SampleLog, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (parser.ParseLine(line) == qfo::TParseResult::Parsed)
                parsed.push_back(parser.LogData);
        }
        return parsed;
    }();
    return records;
}

// A cache folder of its own, removed afterwards.
class TBenchFolder {
public:
    TBenchFolder() {
        // mkdtemp fills in the X's in place. The trailing slash lets file names be appended
        // directly. When mkdtemp fails, Path() is empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "qfo-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern + "/" : std::string();
    }
    ~TBenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

std::string WriteCache(qfo::TCaching& caching) {
    const std::vector<qfo::TLogDataRec>& records = SampleRecords();
    // Uses the sample log's stamp, or a default stamp when it cannot be read.
    caching.BeginCache(SampleLog, qfo::ReadLogStamp(SampleLog).value_or(qfo::TLogStamp{}));
    for (std::int64_t i = 0; i < RecordCount; ++i)
        caching.AppendRecord(records[static_cast<std::size_t>(i) % records.size()]);
    caching.EndCache();
    std::string cacheFile;
    // The name found here is joined to the folder path before its size is measured.
    caching.FindCacheFile(SampleLog, cacheFile);
    return cacheFile;
}

void SetCounters(benchmark::State& state, const std::string& cacheFile) {
    state.SetItemsProcessed(state.iterations() * RecordCount);
    // File size in units of 1,048,576 bytes.
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(cacheFile)) / 1048576.0;
}

void WriteCacheFile(benchmark::State& state) {
    if (SampleRecords().empty()) {
        state.SkipWithError("no log lines found");
        return;
    }
    TBenchFolder folder;
    // A nonzero benchmark argument selects the zipped cache.
    qfo::TCaching caching(folder.Path(), {state.range(0) != 0, 0}, "bench");
    std::string cacheFile;
    for (auto _ : state)
        cacheFile = WriteCache(caching);
    SetCounters(state, folder.Path() + cacheFile);
}
BENCHMARK(WriteCacheFile)->ArgName("zipped")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Replays the cache again and again with replayOnce, which gives the records and bytes it read.
template <typename TReplayOnce>
void ReplayCache(benchmark::State& state, TReplayOnce replayOnce) {
    if (SampleRecords().empty()) {
        state.SkipWithError("no log lines found");
        return;
    }
    TBenchFolder folder;
    qfo::TCaching caching(folder.Path(), {state.range(0) != 0, 0}, "bench");
    // Written once before timing, so the iterations measure replay only.
    const std::string cacheFile = WriteCache(caching);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // Opening and closing inside the loop makes each iteration replay from the first record.
        caching.OpenCache(cacheFile);
        std::int64_t replayed = 0;
        replayOnce(caching, replayed, bytes);
        caching.CloseRead();
        // A short or long replay marks the benchmark as failed, but the loop still runs to its
        // end.
        if (replayed != RecordCount)
            state.SkipWithError("replay lost records");
    }
    // bytes is summed over every iteration, which gives the total the throughput is computed from.
    state.SetBytesProcessed(bytes);
    SetCounters(state, folder.Path() + cacheFile);
}

void ReplayCacheFile(benchmark::State& state) {
    // One record is reused for every read.
    qfo::TLogDataRec record;
    ReplayCache(state, [&](qfo::TCaching& caching, std::int64_t& replayed, std::int64_t& bytes) {
        std::size_t size = 0;
        while (caching.ReadRecord(record, size)) {
            ++replayed;
            bytes += static_cast<std::int64_t>(size);
        }
    });
}
BENCHMARK(ReplayCacheFile)->ArgName("zipped")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReplayCacheFileInBatches(benchmark::State& state) {
    ReplayCache(state, [](qfo::TCaching& caching, std::int64_t& replayed, std::int64_t& bytes) {
        qfo::TCacheReplayTask records(caching);
        while (const qfo::TCacheReplayTask::TBatch* batch = records.Next()) {
            // Records are counted per batch, while bytes are summed over the batch's lines.
            replayed += static_cast<std::int64_t>(batch->RecordCount);
            for (std::size_t i = 0; i < batch->LineCount; ++i)
                bytes += static_cast<std::int64_t>(batch->Lines[i].Bytes);
        }
    });
}
BENCHMARK(ReplayCacheFileInBatches)
    ->ArgName("zipped")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
