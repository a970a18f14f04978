#pragma once

#include "loading/fetching/LogFileList.h"
#include "platform/DateTime.h"
#include "platform/NetworkOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TCaching;
class TKnownFiles;
class TLocation;
class TProgressSink;
class TQFOFile;
class TRetryPrompter;
class TRetryQuestion;
struct TRemoteLocation;

// A file that FindFiles found, with what its directory entry tells.
struct TFoundFile {
    std::string Path;
    std::int64_t Size = 0;
    // Last-write time in local time; 0 when it could not be read.
    TDateTime LastWrite = 0;
};

// The proxy of the settings store ("UseProxy", "ProxyServer", "ProxyPort", "ProxyUsername" and the protected
// "ProxyPassword") with the program's time-outs.
TNetworkOptions NetworkOptionsFromRegistry();

// Turns the project into one load: collects the log files of every location, downloading remote ones into
// their folders, leaves out files that cannot hold hits of the date range, adds logs that only the cache
// still holds, sums the sizes for the progress and runs the load.
class TStartManager {
public:
    TStartManager(TQFOFile& project, TProgressSink& progress, TRetryPrompter& retryPrompter);
    ~TStartManager();
    TStartManager(const TStartManager&) = delete;
    TStartManager& operator=(const TStartManager&) = delete;

    // Nothing is downloaded: the download folders are used as they are.
    bool SkipDownload = false;
    // Every transfer's set-up; read from the settings store when the manager is created.
    TNetworkOptions Network = NetworkOptionsFromRegistry();
    // Called once the previous model is freed, before anything is collected, so the window can update its
    // actions.
    std::function<void()> OnModelFreed;
    // The total size in KB and the step in KB, once before the load.
    std::function<void(std::int64_t totalKB, std::int64_t stepKB)> OnSizeKnown;
    // Runs the load of the files with the step in KB.
    std::function<void(TLogFileList& files, std::int64_t stepKB)> OnLoad;

    // The whole start of a load. Raises EAbort when cancelled.
    void Run();
    // The files of every location, each location's sorted by name, later duplicates left out. Raises EAbort
    // when cancelled.
    TLogFileList Collect();
    // The regular files of the folder (ending with "/") whose names match the wildcard, and with recursive
    // those of every sub-folder too; symbolic links to folders are not followed. Sorted by path.
    static std::vector<TFoundFile> FindFiles(const std::string& folder, std::string_view wildcard,
                                             bool recursive);

private:
    struct TCollection;

    void CollectLocation(TLocation& location, TCollection& collection, TLogFileList& files);
    // The mask of the files downloaded into the folder.
    std::string DownloadFtp(const TRemoteLocation& remote);
    void DownloadHttp(const TRemoteLocation& remote);
    std::int64_t TotalSizeKB(const TLogFileList& files, bool showProgress);

    TQFOFile& project_;
    TProgressSink& progress_;
    std::unique_ptr<TRetryQuestion> retry_;
};

} // namespace qfo
