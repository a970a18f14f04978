// Feeds arbitrary bytes as a cache file (plain, or zipped when they begin with "PK") to the replay reader: it
// must end or raise std::runtime_error, never crash, hang or allocate beyond what the file can hold.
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
    return 0;
}
