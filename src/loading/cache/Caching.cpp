/*
 * Keeps the cache folder and its index. index_ maps each log to its cache file and is read from
 * and written to "index.dat". A new cache is written through writer_ to a ".tmp" file and is only
 * registered when EndCache commits it. Lookups check the fingerprint and the log's stamp and
 * remove stale entries together with their files. Reading goes through reader_, which OpenCache
 * opens. Cleanup runs Reconcile, TrimToSize and SaveIndex in that order to bring folder and index
 * back into step.
 */
#include "loading/cache/Caching.h"

#include "loading/cache/CacheFileReader.h"
#include "loading/cache/CacheFileWriter.h"
#include "model/RegistryCenter.h"
#include "model/Wildcards.h"
#include "platform/AtomicFile.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace qfo {

namespace {

constexpr std::string_view IndexFileName = "index.dat";
constexpr std::string_view TempSuffix = ".tmp";
constexpr std::string_view NameCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t NameLength = 20;
// Replay speed matters more than the last few percent of disk space.
constexpr int ZipLevel = 1;
// The size limit passed to ReadWholeFile: 256 << 20 = 268,435,456 bytes.
constexpr std::size_t MaxIndexSize = 256u << 20;
constexpr double BytesPerMB = 1024.0 * 1024.0;

// For example, "x.cache.tmp" has ".tmp" cut off and "x.cache" is checked as a cache name.
bool IsTempCacheFileName(std::string_view name) {
    return name.ends_with(TempSuffix) &&
           CacheIndexLine::IsCacheFileName(name.substr(0, name.size() - TempSuffix.size()));
}

} // namespace

TCacheSettings CacheSettingsFromRegistry() {
    const TKeyValues& values = GetRegistryCenter().Values();
    TCacheSettings settings;
    settings.KeepCompressed = VarToBool(values.GetValue("KeepCompressed"));
    settings.MaxSize = VarToInt(values.GetValue("MaxSize"));
    return settings;
}

TCaching::TCaching(const std::string& folder, TCacheSettings settings, std::string fingerprint)
    : folder_(folder)
    , settings_(settings)
    , fingerprint_(std::move(fingerprint))
    , random_(std::random_device{}() ^
              static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {
    std::error_code ignored;
    // A failure is ignored here.
    std::filesystem::create_directories(folder_, ignored);
}

TCaching::~TCaching() = default;

bool TCaching::IsValid(const std::string& log, const TCacheEntry& entry) const {
    std::error_code error;
    if (!std::filesystem::is_regular_file(PathOf(entry.CacheFile), error))
        return false;
    const std::optional<TLogStamp> stamp = ReadLogStamp(log);
    // When the log has a stamp, it must equal the stored one. When it has none, the entry stays
    // valid unless exists finds the log.
    return stamp ? *stamp == entry.Log : !std::filesystem::exists(log, error);
}

void TCaching::LoadIndex() {
    index_.clear();
    std::string text;
    try {
        // Any exception leaves the index empty.
        text = DecodeText(ReadWholeFile((folder_ / IndexFileName).string(), MaxIndexSize));
    } catch (const std::exception&) {
        return;
    }
    for (const std::string& line : SplitLines(text)) {
        auto parsed = CacheIndexLine::Parse(line);
        // A later line for the same log replaces an earlier one.
        if (parsed && parsed->CurrentVersion && IsValid(parsed->Log, parsed->Entry))
            index_.insert_or_assign(std::move(parsed->Log), std::move(parsed->Entry));
    }
}

bool TCaching::FindCacheFile(const std::string& log, std::string& cacheFile) {
    const auto found = index_.find(log);
    if (found == index_.end())
        return false;
    // A different fingerprint also deletes the entry and its cache file, not only an invalid
    // entry.
    if (found->second.Fingerprint != fingerprint_ || !IsValid(found->first, found->second)) {
        RemoveEntry(log);
        return false;
    }
    cacheFile = found->second.CacheFile;
    return true;
}

std::uint64_t TCaching::GetStoredSize(const std::string& log) const {
    const auto found = index_.find(log);
    return found == index_.end() ? 0 : found->second.Log.Size;
}

void TCaching::AddCachedLogs(std::vector<std::string>& list, std::string_view wildcard) const {
    for (const auto& [log, entry] : index_) {
        if (entry.Fingerprint == fingerprint_ && MatchesWildcards(log, wildcard))
            list.push_back(log);
    }
}

std::string TCaching::DrawCacheFileName() {
    std::uniform_int_distribution<std::size_t> pick(0, NameCharacters.size() - 1);
    for (;;) {
        std::string name;
        for (std::size_t i = 0; i < NameLength; ++i)
            name += NameCharacters[pick(random_)];
        name += ".cache";
        std::error_code error;
        // The ".tmp" twin is checked as well, so a new name never meets a write in progress. The
        // loop draws again until both names are free.
        if (!std::filesystem::exists(PathOf(name), error) &&
            !std::filesystem::exists(PathOf(name + std::string(TempSuffix)), error))
            return name;
    }
}

void TCaching::BeginCache(const std::string& log, const TLogStamp& stamp) {
    DiscardCache();
    writingLog_ = log;
    writingLogStamp_ = stamp;
    writingFile_ = DrawCacheFileName();
    // The data goes to "<name>.tmp". Level 0 is used when KeepCompressed is off, otherwise
    // ZipLevel.
    writer_ = std::make_unique<TCacheFileWriter>(PathOf(writingFile_ + std::string(TempSuffix)), writingFile_,
                                                 settings_.KeepCompressed ? ZipLevel : 0);
}

bool TCaching::AppendRecord(const TLogDataRec& record) {
    return writer_ != nullptr && writer_->Append(record);
}

bool TCaching::AppendRecords(std::string& items, std::size_t records) {
    return writer_ != nullptr && writer_->AppendBytes(items, records);
}

void TCaching::EndCache() {
    if (writer_ == nullptr)
        return;
    // Moving the writer and names out first leaves no cache being written, even when Commit
    // throws.
    const std::unique_ptr<TCacheFileWriter> writer = std::move(writer_);
    const std::string log = std::move(writingLog_);
    const std::string cacheFile = std::move(writingFile_);
    // A cache with no record is not registered.
    if (writer->RecordCount() == 0)
        return;
    // Commit comes before RemoveEntry, so the log's old cache survives a failed commit.
    writer->Commit(PathOf(cacheFile));
    RemoveEntry(log);
    index_.insert_or_assign(log, TCacheEntry{cacheFile, writingLogStamp_, fingerprint_});
    // Marked before trimming, so the new file is not deleted.
    justWritten_ = cacheFile;
    TrimToSize(settings_.MaxSize);
    SaveIndex();
}

void TCaching::DiscardCache() {
    writer_.reset();
    writingLog_.clear();
    writingFile_.clear();
}

void TCaching::OpenCache(const std::string& cacheFile) {
    CloseRead();
    const std::filesystem::path path =
        cacheFile.find('/') == std::string::npos ? PathOf(cacheFile) : std::filesystem::path(cacheFile);
    reader_ = std::make_unique<TCacheFileReader>(path);
    // The write time tells trimming which caches were used least recently.
    std::error_code ignored;
    // Marks the file as recently used; trimming deletes the oldest write times first.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ignored);
}

bool TCaching::ReadRecord(TLogDataRec& record, std::size_t& size) {
    return reader_ != nullptr && reader_->ReadRecord(record, size);
}

TCacheFileReader::TCutEnd TCaching::CutRecords(TRecordRun& run, std::size_t maxRecords) {
    if (reader_ == nullptr) {
        // Emptying the starts leaves the caller with no records.
        run.Starts.clear();
        return TCacheFileReader::TCutEnd::End;
    }
    return reader_->CutRecords(run, maxRecords);
}

void TCaching::CloseRead() {
    reader_.reset();
}

void TCaching::DeleteFile(const std::string& cacheFile) const {
    std::error_code ignored;
    std::filesystem::remove(PathOf(cacheFile), ignored);
}

void TCaching::RemoveEntry(const std::string& log) {
    const auto found = index_.find(log);
    if (found == index_.end())
        return;
    DeleteFile(found->second.CacheFile);
    index_.erase(found);
}

void TCaching::Reconcile() {
    for (auto entry = index_.begin(); entry != index_.end();) {
        if (IsValid(entry->first, entry->second)) {
            ++entry;
        } else {
            DeleteFile(entry->second.CacheFile);
            // erase returns the next entry, so the loop continues from there.
            entry = index_.erase(entry);
        }
    }
    std::unordered_map<std::string, bool> named;
    for (const auto& [log, entry] : index_)
        named[entry.CacheFile] = true;
    // Only the temp file of the cache now being written is spared. With no writer this name is
    // empty, and no file name matches it.
    const std::string writing = writer_ != nullptr ? writingFile_ + std::string(TempSuffix) : std::string();
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder_, error)) {
        const std::string name = item.path().filename().string();
        // Temporary files of writes that never finished go as well.
        if ((CacheIndexLine::IsCacheFileName(name) && !named.contains(name)) ||
            (IsTempCacheFileName(name) && name != writing))
            DeleteFile(name);
    }
}

std::vector<TCaching::TCacheFileInfo> TCaching::ListCacheFiles() const {
    std::vector<TCacheFileInfo> files;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder_, error)) {
        const std::string name = item.path().filename().string();
        std::error_code itemError;
        if (!CacheIndexLine::IsCacheFileName(name) || !item.is_regular_file(itemError))
            continue;
        TCacheFileInfo info{name, item.file_size(itemError), item.last_write_time(itemError)};
        if (!itemError)
            files.push_back(std::move(info));
    }
    return files;
}

bool TCaching::TrimToSize(std::int32_t megabytes) {
    // Zero or a negative limit means no limit.
    if (megabytes <= 0)
        return false;
    std::vector<TCacheFileInfo> files = ListCacheFiles();
    double total = 0;
    for (const TCacheFileInfo& file : files)
        total += static_cast<double>(file.Size) / BytesPerMB;
    if (total <= megabytes)
        return false;
    std::sort(files.begin(), files.end(), [](const TCacheFileInfo& a, const TCacheFileInfo& b) {
        // Oldest write first; equal times are ordered by name.
        return a.LastWrite != b.LastWrite ? a.LastWrite < b.LastWrite : a.Name < b.Name;
    });
    std::unordered_map<std::string, std::string> logOf;
    for (const auto& [log, entry] : index_)
        logOf[entry.CacheFile] = log;
    bool deleted = false;
    for (const TCacheFileInfo& file : files) {
        if (total <= megabytes)
            break;
        std::error_code error;
        // A file whose removal fails is skipped and its size still counts. For example, with a
        // limit of 100 and files A, B and C of 40 MB each (C written last), removing A leaves 80
        // and the loop stops.
        if (file.Name == justWritten_ || !std::filesystem::remove(PathOf(file.Name), error))
            continue;
        total -= static_cast<double>(file.Size) / BytesPerMB;
        deleted = true;
        // Only the entry is erased here. The index file is saved later by EndCache or Cleanup.
        if (const auto log = logOf.find(file.Name); log != logOf.end())
            index_.erase(log->second);
    }
    return deleted;
}

void TCaching::Cleanup() {
    Reconcile();
    TrimToSize(settings_.MaxSize);
    SaveIndex();
}

void TCaching::SaveIndex() {
    std::string text;
    for (const auto& [log, entry] : index_) {
        // An entry whose log name cannot be stored on one line is left out of the file.
        if (const auto line = CacheIndexLine::Format(log, entry))
            text += *line + "\r\n";
    }
    WriteFileAtomicallyWhenChanged((folder_ / IndexFileName).string(), text);
}

void TCaching::Clear() {
    CloseRead();
    DiscardCache();
    // The reader and writer are dropped before the files are deleted.
    for (const TCacheFileInfo& file : ListCacheFiles())
        DeleteFile(file.Name);
    std::error_code ignored;
    std::filesystem::remove(folder_ / IndexFileName, ignored);
    index_.clear();
}

std::uint64_t TCaching::GetSize() const {
    std::uint64_t total = 0;
    for (const TCacheFileInfo& file : ListCacheFiles())
        total += file.Size;
    std::error_code error;
    const auto indexSize = std::filesystem::file_size(folder_ / IndexFileName, error);
    // The index size is added only when it could be read.
    return error ? total : total + indexSize;
}

} // namespace qfo
