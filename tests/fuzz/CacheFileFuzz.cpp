// Feeds arbitrary bytes to the replay reader, first as a cache file (plain, or zipped when they begin with
// "PK"), then as the items of one block with a good CRC, so that the items themselves are fuzzed too: it
// must end or raise std::runtime_error, never crash, hang or allocate beyond what the file can hold.
#include "ScratchFile.h"
#include "loading/cache/CacheFileFormat.h"
#include "loading/cache/CacheFileReader.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace {

void ReadEveryWay(const std::filesystem::path& path) {
    try {
        qfo::TCacheFileReader reader(path);
        qfo::TLogDataRec record;
        std::size_t recordSize = 0;
        while (reader.ReadRecord(record, recordSize)) {
        }
    } catch (const std::runtime_error&) {
    }
    // The replay's way: cut into runs of a few items, then decoded.
    try {
        qfo::TCacheFileReader reader(path);
        qfo::TRecordRun run;
        qfo::CacheFile::TCachedLines lines;
        for (auto end = qfo::TCacheFileReader::TCutEnd::More; end == qfo::TCacheFileReader::TCutEnd::More;) {
            end = reader.CutRecords(run, 3);
            lines.Clear();
            qfo::CacheFile::DecodeItems(run.Bytes.Data, run.Starts, lines);
        }
    } catch (const std::runtime_error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The zip entry must be named like the file.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path path = qfo::fuzz::WriteScratch("fuzz.cache", bytes);
    ReadEveryWay(path);
    if (!bytes.empty()) {
        qfo::fuzz::WriteScratch("fuzz.cache", qfo::CacheFile::Header() + qfo::CacheFile::BlockHeader(bytes) +
                                                  std::string(bytes) + qfo::CacheFile::End(1));
        ReadEveryWay(path);
    }
    return 0;
}
