#pragma once

#include "loading/parsing/LogDataRec.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qfo {

class TByteSink;

// Streams records into a temporary cache file, plain or zipped, and gives it its final name only once it is
// complete. Never raises while records are appended: the first write error is kept and Commit raises it.
class TCacheFileWriter {
public:
    // zipLevel 0 writes a plain file; 1 to 9 a zip archive whose one entry is named like the final file.
    TCacheFileWriter(std::filesystem::path tempPath, const std::string& entryName, int zipLevel);
    // Removes the temporary file unless it was committed.
    ~TCacheFileWriter();
    TCacheFileWriter(const TCacheFileWriter&) = delete;
    TCacheFileWriter& operator=(const TCacheFileWriter&) = delete;

    // False once writing has failed.
    bool Append(const TLogDataRec& record);
    // Items already in the cache's form (see CacheFile), `records` of them accepted records. Takes their
    // bytes: `items` is left empty, with room for the next ones.
    bool AppendBytes(std::string& items, std::size_t records);
    std::uint64_t RecordCount() const { return records_; }
    // Ends the items, finishes the file and renames it to finalPath. Raises std::runtime_error with the
    // first write error; the temporary file is then removed.
    void Commit(const std::filesystem::path& finalPath);

private:
    // Counts the records just put in the block and writes the block out when it is full.
    bool Added(std::size_t records);
    void WriteBlock();
    // `crc32`, when given, is the bytes' CRC-32.
    void Write(std::string_view bytes, std::optional<std::uint32_t> crc32 = std::nullopt);

    std::filesystem::path tempPath_;
    std::unique_ptr<TByteSink> sink_;
    std::string block_; // the items of the block being filled
    std::uint32_t blocks_ = 0;
    std::string error_;
    std::uint64_t records_ = 0;
    bool committed_ = false;
};

} // namespace qfo
