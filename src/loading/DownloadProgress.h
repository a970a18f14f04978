#pragma once

#include "loading/Progress.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qfo {

// Shows a download of the FTP or HTTP transfer on the progress, with its count and rate.
class TDownloadProgress {
public:
    explicit TDownloadProgress(TProgress& progress);

    // Name is the listed file's name for FTP and the URL for HTTP; a maximum of 0 means the size is unknown.
    void HTTPWorkBegin(std::string_view Name, std::int64_t Maximum);
    // Reports the bytes received so far; true when the transfer is to be disconnected because the user
    // asked to stop.
    bool HTTPWork(std::int64_t Count);
    void HTTPWorkEnd();

private:
    TProgress& FProgress;
    std::string FName;
};

// "Downloading file: name (count / maximum KB; rate KB/s)"; without " / maximum" when it is 0. The rate
// is 0 while at most one whole second has passed.
std::string DownloadProgressText(std::string_view Name, std::int64_t Count, std::int64_t Maximum,
                                 std::int64_t ElapsedSeconds);

} // namespace qfo
