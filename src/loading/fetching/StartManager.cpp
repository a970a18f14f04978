/*
 * Gathers the project's log files for a load and then starts it. Run frees the current model,
 * calls Collect, sums the sizes with progress, and hands the list and a progress step to the
 * callbacks. Collect goes through the locations in order, with one TCollection holding the
 * known-files list, the project's date range and the cache. CollectLocation downloads a remote
 * location first when asked. It then searches its folder and adds cached logs, keeping only
 * non-empty files that ShouldLoad accepts. Each location's files are sorted by name before they
 * are appended, and a later repeat of a name is dropped.
 */
#include "loading/fetching/StartManager.h"

#include "loading/LoadOptions.h"
#include "loading/cache/Caching.h"
#include "loading/cache/KnownFiles.h"
#include "loading/fetching/FtpLocationDownload.h"
#include "loading/fetching/HttpLocationDownload.h"
#include "loading/fetching/RemoteLocation.h"
#include "loading/fetching/RetryQuestion.h"
#include "loading/progress/ProgressSink.h"
#include "loading/reading/LogFileSize.h"
#include "model/QFOFile.h"
#include "model/QuarryModel.h"
#include "model/RegistryCenter.h"
#include "model/Wildcards.h"
#include "platform/DataFolders.h"
#include "platform/Errors.h"
#include "platform/FileDate.h"
#include "platform/OnExit.h"
#include "platform/UrlParts.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_set>

namespace qfo {
namespace {

const std::string CollectingCaption = "Collecting files and calculating sizes...";
// Up to this many files, only the status text shows the collection and no bar is drawn.
constexpr std::size_t FilesWithoutBar = 10;

enum class TLocationKind { Local, Ftp, Http };

TLocationKind KindOf(const TLocation& location) {
    std::string type = location.GetLocationType();
    // "FTP" must match exactly, while "HTTP" matches in any case; every other type is local.
    if (type == "FTP")
        return TLocationKind::Ftp;
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
    return type == "HTTP" ? TLocationKind::Http : TLocationKind::Local;
}

// The wildcard text that matches exactly this text: mask characters and filter separators become sets of
// one character, and the whole is quoted so that "," and ";" stay part of it.
std::string LiteralWildcardText(std::string_view folder, std::string_view mask) {
    std::string text = "\"";
    for (const char c : folder) {
        if (c == '[' || c == '*' || c == '?' || c == '|')
            text += std::string("[") + c + "]";
        else
            text += c;
    }
    return text + std::string(mask) + "\"";
}

// A wildcard as the project or URL gives it: trimmed, "*" when empty.
std::string WildcardOrAll(std::string_view wildcard) {
    const std::string_view trimmed = TrimBlanks(wildcard);
    return trimmed.empty() ? std::string("*") : std::string(trimmed);
}

void SearchFolder(const std::filesystem::path& folder, const std::string& prefix, std::string_view wildcard,
                  bool recursive, std::vector<TFoundFile>& found) {
    std::error_code error;
    std::vector<std::string> subFolders;
    // The first iteration error ends the search of this folder, so an unreadable folder adds
    // nothing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        // Links to folders are skipped before the folder test, so recursion never follows them.
        if (it->is_symlink(kind) && it->is_directory(kind))
            continue;
        if (it->is_directory(kind)) {
            if (recursive)
                subFolders.push_back(name);
            continue;
        }
        if (!it->is_regular_file(kind) || !MatchesStoredMask(name, wildcard))
            continue;
        // The prefix starts as the searched folder, so Path is a full path.
        TFoundFile file{prefix + name, 0, 0};
        const auto size = it->file_size(kind);
        // A size that cannot be read becomes 0, and the add step in CollectLocation drops such
        // files.
        file.Size = kind ? 0 : static_cast<std::int64_t>(size);
        // A date that cannot be read becomes 0, which tells ShouldLoad not to compare dates.
        if (!TryGetFileDate(file.Path, file.LastWrite))
            file.LastWrite = 0;
        found.push_back(std::move(file));
    }
    // Subfolders are searched after the folder's own files, each with its name and "/" added to
    // the prefix.
    for (const std::string& name : subFolders)
        SearchFolder(folder / name, prefix + name + "/", wildcard, recursive, found);
}

TRemoteLocation RemoteLocationOf(const TLocation& location, const std::string& folder) {
    TRemoteLocation remote;
    remote.Url = location.GetDownloadUrl();
    remote.Username = location.GetUsername();
    remote.Password = location.GetPassword();
    // The port is cut to 16 bits.
    remote.FTPPort = static_cast<std::uint16_t>(location.GetFTPPort());
    remote.FTPPassive = location.GetFTPPassive();
    remote.FTPResume = location.GetFTPResume();
    remote.FTPDeleteOld = location.GetFTPDeleteOld();
    remote.FTPDeleteOldDays = location.GetFTPDeleteOldDays();
    remote.Folder = folder;
    return remote;
}

// Later entries of a name already listed go; names differing only in case are different files here.
void RemoveLaterDuplicates(TLogFileList& files) {
    std::unordered_set<std::string> seen;
    // insert reports false for a name seen before, so the first entry stays and later ones go.
    std::erase_if(files, [&](const TLogFileEntry& entry) { return !seen.insert(entry.FileName).second; });
}

} // namespace

TNetworkOptions NetworkOptionsFromRegistry() {
    // Only the proxy settings are read into the options.
    const TKeyValues& values = GetRegistryCenter().Values();
    TNetworkOptions options;
    TProxySettings& proxy = options.Proxy;
    proxy.UseProxy = VarToBool(values.GetValue("UseProxy"));
    proxy.Server = VarToStr(values.GetValue("ProxyServer"));
    proxy.Port = VarToInt(values.GetValue("ProxyPort"));
    proxy.Username = VarToStr(values.GetValue("ProxyUsername"));
    proxy.Password = VarToStr(values.GetValue("ProxyPassword"));
    return options;
}

// The cache of the load's options, its index read; none when caching is off.
std::unique_ptr<TCaching> OpenCache(const TLoadOptions& options) {
    if (!options.UseCache)
        return nullptr;
    auto cache = std::make_unique<TCaching>(options.CacheFolder, options.Cache, CacheFingerprint(options));
    // The index is read here, so lookups can be made right after opening.
    cache->LoadIndex();
    return cache;
}

// What one collection works with.
struct TStartManager::TCollection {
    TCollection(const TLoadOptions& options, TPrompter& prompter)
        : Known(options.KnownFilesFileName, prompter)
        , Cache(OpenCache(options)) {}

    TKnownFiles Known;
    TDateTime RangeStart = 0;
    TDateTime RangeEnd = 0;
    std::unique_ptr<TCaching> Cache;

    // Any failure while checking treats the file as one to load.
    bool ShouldLoad(const std::string& file, std::int64_t size, TDateTime fileDate) const {
        try {
            return Known.ShouldLoad(file, size, fileDate, RangeStart, RangeEnd);
        } catch (const std::exception&) {
            return true;
        }
    }
};

TStartManager::TStartManager(TQFOFile& project, TProgressSink& progress, TRetryPrompter& retryPrompter)
    : project_(project)
    , progress_(progress)
    , retry_(std::make_unique<TRetryQuestion>(retryPrompter, progress)) {}

TStartManager::~TStartManager() = default;

void TStartManager::Run() {
    // The model is freed, and the callback told, before any collecting starts.
    CurrentModel.reset();
    if (OnModelFreed)
        OnModelFreed();
    progress_.SetStatusText(CollectingCaption);
    TLogFileList files = Collect();
    if (files.empty()) {
        progress_.SetStatusText("");
        progress_.Prompter().ShowError("No log files to load.");
        return;
    }
    // Example: 11 files get a bar, while 10 get only the status text.
    const bool showBar = files.size() > FilesWithoutBar;
    // Ends the bar, or clears the status, on every exit, including EAbort from TotalSizeKB.
    TOnExit endProgress([&] {
        if (showBar)
            progress_.EndProgress();
        else
            progress_.SetStatusText("");
    });
    if (showBar)
        progress_.BeginProgress(static_cast<std::int64_t>(files.size()), 1, TProgressAnimation::BarChart,
                                CollectingCaption, true, true);
    const std::int64_t total = TotalSizeKB(files, showBar);
    // A step of 0 would never move the load's progress on.
    const std::int64_t step = total > 99 ? 100 : std::max<std::int64_t>(total, 1);
    if (OnSizeKnown)
        OnSizeKnown(total, step);
    if (OnLoad)
        OnLoad(files, step);
}

std::int64_t TStartManager::TotalSizeKB(const TLogFileList& files, bool showProgress) {
    const TLoadOptions options = LoadOptionsFromProject(project_);
    // A cache separate from the one Collect used is opened, and its index read, for the size
    // lookup.
    const std::unique_ptr<TCaching> cache = OpenCache(options);
    std::int64_t total = 0;
    for (const TLogFileEntry& file : files) {
        if (showProgress)
            progress_.StepProgress(CollectingCaption + " (" + file.FileName + ")");
        if (progress_.CancelRequested())
            throw EAbort();
        std::string cacheFile;
        // A file held in the cache is measured by its cached copy under the cache folder.
        const std::uint64_t size = cache && cache->FindCacheFile(file.FileName, cacheFile)
                                       ? GetLogFileSize(options.CacheFolder + cacheFile)
                                       : GetLogFileSize(file.FileName);
        // Rounds to the nearest KB: 1536 bytes give 2, and 1535 give 1.
        total += std::llround(static_cast<double>(size) / 1024);
    }
    return total;
}

TLogFileList TStartManager::Collect() {
    TCollection collection(LoadOptionsFromProject(project_), progress_.Prompter());
    collection.RangeStart = project_.GetStartDate();
    collection.RangeEnd = project_.GetStopDate();
    // No to All lasts for one collection and is cleared at its start.
    retry_->ClearNoToAll();
    TLogFileList result;
    for (int i = 0; i < project_.GetLocationCount(); ++i) {
        // After a cancel, the remaining locations are skipped, and what was gathered so far is
        // still returned.
        if (progress_.CancelRequested())
            continue;
        TLogFileList files;
        CollectLocation(project_.GetLocation(i), collection, files);
        // Sorting is within each location, so locations keep their project order in the result.
        std::sort(files.begin(), files.end(),
                  [](const TLogFileEntry& a, const TLogFileEntry& b) { return a.FileName < b.FileName; });
        result.insert(result.end(), files.begin(), files.end());
    }
    RemoveLaterDuplicates(result);
    return result;
}

void TStartManager::CollectLocation(TLocation& location, TCollection& collection, TLogFileList& files) {
    const TLocationKind kind = KindOf(location);
    std::string folder = location.GetLogFileFolder();
    // Quotes are removed from the folder text.
    std::erase(folder, '"');
    // A remote location without a folder downloads into the common download folder.
    if (kind != TLocationKind::Local && folder.empty())
        folder = GetDownloadFolder();
    // The trailing "/" is needed because file paths and the cache wildcard are built by appending
    // to the folder.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const auto add = [&](const std::string& file, std::int64_t size, TDateTime fileDate) {
        // Empty files, and files the known list says hold no hits of the range, are left out.
        if (size > 0 && collection.ShouldLoad(file, size, fileDate))
            files.push_back({file, &location});
    };

    std::string wildcard;
    if (kind == TLocationKind::Http) {
        const TRemoteLocation remote = RemoteLocationOf(location, folder);
        const auto target = HttpLocationTarget(remote);
        // With SkipDownload, only what is already in the folder is listed.
        if (!SkipDownload)
            DownloadHttp(remote);
        // The target's file name becomes the wildcard used to find cached logs of this location.
        if (target) {
            wildcard = target->filename().string();
            std::error_code error;
            if (std::filesystem::is_regular_file(*target, error)) {
                const auto size = std::filesystem::file_size(*target, error);
                TDateTime date = 0;
                // If the date cannot be read it stays 0, so only size and range are checked.
                TryGetFileDate(target->string(), date);
                add(target->string(), error ? 0 : static_cast<std::int64_t>(size), date);
            }
        }
    } else {
        if (kind == TLocationKind::Local) {
            wildcard = WildcardOrAll(location.GetLogFileWildcard());
        } else {
            const TRemoteLocation remote = RemoteLocationOf(location, folder);
            // The download returns "*" when it went into a subfolder named by the mask, so the
            // search covers all its files.
            wildcard =
                WildcardOrAll(SkipDownload ? ParseFtpLocationUrl(remote.Url).Mask : DownloadFtp(remote));
        }
        // A folder that is still empty, as a local location without a folder leaves it, is not
        // searched, and its cache lookup is skipped as well.
        if (!folder.empty()) {
            for (const TFoundFile& found : FindFiles(folder, wildcard, location.GetLogFileRecursive()))
                add(found.Path, found.Size, found.LastWrite);
        }
    }

    if (collection.Cache && !folder.empty() && !wildcard.empty()) {
        std::vector<std::string> cached;
        // Asks the cache for logs whose names match this folder and wildcard taken literally.
        collection.Cache->AddCachedLogs(cached, LiteralWildcardText(folder, wildcard));
        for (const std::string& log : cached) {
            if (progress_.CancelRequested())
                throw EAbort();
            // Cached logs are checked by stored size and range only, with date 0. One also found
            // in the folder is dropped later as a duplicate.
            if (collection.ShouldLoad(log, static_cast<std::int64_t>(collection.Cache->GetStoredSize(log)),
                                      0))
                files.push_back({log, &location});
        }
    }
}

std::string TStartManager::DownloadFtp(const TRemoteLocation& remote) {
    // The services bundle is built for each call from the manager's network options, progress,
    // retry question and prompter.
    return DownloadFtpLocation(remote, {Network, progress_, *retry_, progress_.Prompter()});
}

void TStartManager::DownloadHttp(const TRemoteLocation& remote) {
    DownloadHttpLocation(remote, {Network, progress_, *retry_, progress_.Prompter()});
}

std::vector<TFoundFile> TStartManager::FindFiles(const std::string& folder, std::string_view wildcard,
                                                 bool recursive) {
    std::vector<TFoundFile> found;
    // The folder doubles as the starting prefix, so every found path is full.
    SearchFolder(folder, folder, wildcard, recursive, found);
    std::sort(found.begin(), found.end(),
              [](const TFoundFile& a, const TFoundFile& b) { return a.Path < b.Path; });
    return found;
}

} // namespace qfo
