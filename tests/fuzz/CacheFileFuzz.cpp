// Feeds arbitrary bytes as a cache file (plain, or zipped when they begin with "PK") to the replay reader: it
// must end or raise std::runtime_error, never crash, hang or allocate beyond what the file can hold.
#include "loading/CacheFileFormat.h"
#include "loading/CacheFileReader.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The zip entry must be named like the file.
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qfo-fuzz-" + std::to_string(::getpid())) / "fuzz.cache";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        qfo::TCacheFileReader reader(path);
        qfo::TLogDataRec record;
        std::size_t recordSize = 0;
        while (reader.ReadRecord(record, recordSize)) {
        }
    } catch (const std::runtime_error&) {
    }
    // The replay's way: cut into runs of a few records, then decoded.
    try {
        qfo::TCacheFileReader reader(path);
        qfo::TRecordRun run;
        qfo::TLogDataRec record;
        for (auto end = qfo::TCacheFileReader::TCutEnd::More; end == qfo::TCacheFileReader::TCutEnd::More;) {
            end = reader.CutRecords(run, 3);
            for (std::size_t i = 0; i < run.Count(); ++i)
                qfo::CacheFile::DecodeRecord(run.Bytes.data() + run.Starts[i], record);
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
