#pragma once

#include "loading/progress/ProgressSink.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qfo {

// Shows one download of the FTP or HTTP transfer on the progress, with its count and rate: WorkBegin when the
// transfer starts, Work for every report of it, WorkEnd when it is over (also done when the object goes).
class TDownloadProgress {
public:
    explicit TDownloadProgress(TProgressSink& progress);
    ~TDownloadProgress();
    TDownloadProgress(const TDownloadProgress&) = delete;
    TDownloadProgress& operator=(const TDownloadProgress&) = delete;

    // Name is the listed file's name for FTP and the URL for HTTP; a maximum of 0 means the size is unknown.
    void HTTPWorkBegin(std::string_view Name, std::int64_t Maximum);
    // Reports the bytes received so far; true when the transfer is to be disconnected because the user
    // asked to stop. Before the transfer began it only keeps the window responsive.
    bool HTTPWork(std::int64_t Count);
    void HTTPWorkEnd();
    bool Begun() const { return begun_; }

private:
    TProgressSink& progress_;
    std::string name_;
    std::int64_t maximum_ = 0;
    bool begun_ = false;
};

// "Downloading file: name (count / maximum KB; rate KB/s)"; without " / maximum" when it is 0. The rate
// is 0 while at most one whole second has passed.
std::string DownloadProgressText(std::string_view Name, std::int64_t Count, std::int64_t Maximum,
                                 std::int64_t ElapsedSeconds);

} // namespace qfo
