// Feeds arbitrary bytes to the replay reader, first as a cache file (plain, or zipped when they begin with
// "PK"), then as the items of one block with a good CRC, so that the items themselves are fuzzed too: it
// must end or raise std::runtime_error, never crash, hang or allocate beyond what the file can hold.
#include "loading/cache/CacheFileFormat.h"
#include "loading/cache/CacheFileReader.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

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
            qfo::CacheFile::DecodeItems(run.Bytes.data(), run.Starts, lines);
        }
    } catch (const std::runtime_error&) {
    }
}

void Write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The zip entry must be named like the file. A file in memory keeps the disk out of every run.
    static const std::filesystem::path path =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("qfo-fuzz-" + std::to_string(::getpid())) / "fuzz.cache";
    static const bool made = std::filesystem::create_directories(path.parent_path()) || true;
    (void)made;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Write(path, bytes);
    ReadEveryWay(path);
    if (!bytes.empty()) {
        Write(path, qfo::CacheFile::Header() + qfo::CacheFile::BlockHeader(bytes) + std::string(bytes) +
                        qfo::CacheFile::End(1));
        ReadEveryWay(path);
    }
    return 0;
}
