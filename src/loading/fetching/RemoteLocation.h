#pragma once

#include "platform/NetworkOptions.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace qfo {

class TProgressSink;
class TPrompter;
class TRetryQuestion;

// A remote log location as the downloads need it. The password is clear text and is never shown or logged.
struct TRemoteLocation {
    std::string Url;
    std::string Username;
    std::string Password;
    std::uint16_t FTPPort = 21;
    bool FTPPassive = false;
    bool FTPResume = false;
    bool FTPDeleteOld = false;
    int FTPDeleteOldDays = 30;
    // The folder that receives the downloaded files.
    std::filesystem::path Folder;
};

// What downloading a location talks to: the network settings, the progress display with its cancel request,
// the retry question and the message boxes.
struct TDownloadServices {
    const TNetworkOptions& Network;
    TProgressSink& Sink;
    TRetryQuestion& Retry;
    TPrompter& Messages;
};

} // namespace qfo
