#pragma once

#include "platform/NetworkOptions.h"

#include <filesystem>
#include <string>

namespace qfo {

class TProgressSink;

struct THttpRequest {
    // Without credentials: they go in the two fields below.
    std::string Url;
    std::string Username;
    std::string Password;
};

// Gets the URL into `target` (through "target.part", replacing the file only on success), with basic
// authentication when a user name is given, the proxy of the options, and redirects. The download shows on
// the sink's progress display and stops when its cancel request is raised (EAbort). A reply other than 2xx
// raises its status line; nothing is written then.
void HttpGetToFile(const THttpRequest& request, const std::filesystem::path& target,
                   const TNetworkOptions& options, TProgressSink& sink);

} // namespace qfo
