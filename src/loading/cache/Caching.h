#pragma once

#include "loading/cache/CacheFileReader.h"
#include "loading/cache/CacheIndex.h"
#include "loading/parsing/LogDataRec.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TCacheFileWriter;

struct TCacheSettings {
    bool KeepCompressed = true; // new cache files are zip archives
    std::int32_t MaxSize = 0;   // MB for all cache files together; 0 = no limit
};

// "KeepCompressed" and "MaxSize" of the settings store.
TCacheSettings CacheSettingsFromRegistry();

// The parsed records of log files read before, one cache file per log, so that a later load can replay
// them instead of reading and parsing the log again. All projects share the folder and its "index.dat";
// an entry serves only loads whose parser settings have the fingerprint it was written with.
class TCaching {
public:
    // fingerprint: ParserFingerprint of the current load; users that replay and write nothing pass "".
    TCaching(const std::string& folder, TCacheSettings settings, std::string fingerprint);
    ~TCaching();
    TCaching(const TCaching&) = delete;
    TCaching& operator=(const TCaching&) = delete;

    // Reads "index.dat", keeping the entries of the current version that are still valid; an unreadable
    // index is an empty one.
    void LoadIndex();
    // True with the cache file's name when the log's entry is valid and matches the fingerprint; an entry
    // that is not is removed with its file.
    bool FindCacheFile(const std::string& log, std::string& cacheFile);
    // The log's size when its cache was written; 0 when it has none.
    std::uint64_t GetStoredSize(const std::string& log) const;
    int Count() const { return static_cast<int>(index_.size()); }
    // Appends every cached log of the current fingerprint that matches the wildcard text.
    void AddCachedLogs(std::vector<std::string>& list, std::string_view wildcard) const;

    // Starts the cache of a log; stamp is the log as seen when reading it began. A cache being written is
    // discarded first.
    void BeginCache(const std::string& log, const TLogStamp& stamp);
    // False when writing failed (the cache will not be kept).
    bool AppendRecord(const TLogDataRec& record);
    // Lines already in the cache's form (see CacheFile), `records` of them accepted records; while a cache
    // is being written, takes them from `items` as TCacheFileWriter::AppendBytes does.
    bool AppendRecords(std::string& items, std::size_t records);
    // Completes the cache being written and registers it, when it holds a record; trims the folder (sparing
    // the new file) and saves the index. Raises std::runtime_error when the file or the index cannot be
    // written; the cache is then not registered.
    void EndCache();
    // Drops the cache being written, for a log that was not read to its end.
    void DiscardCache();
    bool IsWriting() const { return writer_ != nullptr; }

    // A name without "/" is taken from the folder. Raises ECacheDamaged when the file is not a cache file,
    // std::runtime_error when it cannot be opened or is of another version.
    void OpenCache(const std::string& cacheFile);
    // The next record and its size in bytes; false after the last. Raises ECacheDamaged naming the file
    // when the cache is damaged; the records of the blocks read before stay good.
    bool ReadRecord(TLogDataRec& record, std::size_t& size);
    // The bytes of the next lines, cut apart but not decoded (TCacheFileReader::CutRecords); End when no
    // cache is open.
    TCacheFileReader::TCutEnd CutRecords(TRecordRun& run, std::size_t maxRecords);
    void CloseRead();

    // Deletes the log's cache file (errors ignored) and drops its entry.
    void RemoveEntry(const std::string& log);
    // Drops invalid entries and deletes the cache files that no entry names.
    void Reconcile();
    // Deletes the least recently used cache files, never the one written last, until the folder holds at
    // most the limit; limit 0 does nothing. True when it deleted any.
    bool TrimToSize(std::int32_t megabytes);
    // Reconcile, TrimToSize to the limit of the settings, SaveIndex: once at the end of a load.
    void Cleanup();
    // Writes "index.dat" unless it holds these entries already. Raises std::runtime_error when it cannot be
    // written (the old one stays).
    void SaveIndex();

    // Deletes every cache file and "index.dat" (errors per file ignored).
    void Clear();
    // Bytes of all cache files and "index.dat".
    std::uint64_t GetSize() const;

private:
    struct TCacheFileInfo {
        std::string Name;
        std::uint64_t Size = 0;
        std::filesystem::file_time_type LastWrite;
    };

    // The cache file exists, and the log either no longer exists or has the stored size and write time.
    bool IsValid(const std::string& log, const TCacheEntry& entry) const;
    std::filesystem::path PathOf(const std::string& cacheFile) const { return folder_ / cacheFile; }
    std::string DrawCacheFileName();
    std::vector<TCacheFileInfo> ListCacheFiles() const;
    void DeleteFile(const std::string& cacheFile) const;

    std::filesystem::path folder_;
    TCacheSettings settings_;
    std::string fingerprint_;
    TCacheIndex index_;
    std::mt19937_64 random_;

    // The cache being written.
    std::unique_ptr<TCacheFileWriter> writer_;
    std::string writingLog_;
    std::string writingFile_;
    TLogStamp writingLogStamp_;
    // The cache file registered last; trimming spares it.
    std::string justWritten_;

    std::unique_ptr<TCacheFileReader> reader_;
};

} // namespace qfo
