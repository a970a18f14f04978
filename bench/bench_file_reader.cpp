// Throughput of the reader thread handing a generated log to a consumer that only touches each block,
// read as a plain file and as a ".gz" file.
#include "../tests/support/GzipFixtures.h"
#include "../tests/support/TempFolder.h"
#include "loading/reading/FileReader.h"

#include <benchmark/benchmark.h>

namespace {

// Target size of the generated log, 64 MiB; the loop below stops once the text reaches it, so the
// file ends at most one line past it, inside the 200 spare bytes reserved.
constexpr std::size_t LogSize = 64u << 20;

const qfo::test::TTempFolder& Folder() {
    static const qfo::test::TTempFolder folder;
    // The static initializer writes both files only once per process, the first time any benchmark
    // asks for the folder; later calls just return it.
    [[maybe_unused]] static const bool written = [] {
        std::string text;
        text.reserve(LogSize + 200);
        for (int i = 0; text.size() < LogSize; ++i) {
            // Each field cycles with a different period (256, 199, 5000, 30000), so neighbouring
            // lines differ.
            text += "10.2." + std::to_string(i % 256) + "." + std::to_string(i % 199) +
                    " - - [02/Mar/2024:10:00:00 +0000] \"GET /shop/item" + std::to_string(i % 5000) +
                    ".html HTTP/1.1\" 200 " + std::to_string(i % 30000) + " \"-\" \"Mozilla/5.0\"\n";
        }
        qfo::test::WriteFile(folder / "access.log", text);
        // The gzip file holds the same text, so the two benchmarks differ only in how the file is
        // stored.
        qfo::test::WriteFile(folder / "access.log.gz", qfo::test::GzipMember(text));
        return true;
    }();
    return folder;
}

void ReadLog(benchmark::State& state, const char* name) {
    const std::string path = Folder() / name;
    for (auto _ : state) {
        // A fresh reader is made in each iteration, so starting it and opening the file are part
        // of the measured time.
        qfo::TFileReader reader({{path, ""}}, Folder().Path());
        std::size_t bytes = 0;
        // The loop runs until the reader returns null; it sums each block's Length without reading
        // its bytes.
        while (const qfo::TSingleBuffer* buffer = reader.AcquireFilledBuffer()) {
            bytes += buffer->Length;
        }
        benchmark::DoNotOptimize(bytes);
        // SetBytesProcessed replaces the total, so each iteration adds to what earlier iterations
        // recorded.
        state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(bytes));
    }
}

void BM_ReadPlainLog(benchmark::State& state) {
    ReadLog(state, "access.log");
}
void BM_ReadGzipLog(benchmark::State& state) {
    ReadLog(state, "access.log.gz");
}

BENCHMARK(BM_ReadPlainLog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadGzipLog)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
