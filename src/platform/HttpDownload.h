#pragma once

#include "platform/NetworkOptions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace qfo {

struct THttpRequest {
    // Without credentials: they go in the two fields below.
    std::string Url;
    std::string Username;
    std::string Password;
};

// Called while a transfer runs with the bytes of the file received so far and its expected size (0: unknown);
// both stay 0 until a successful reply begins. True cancels the transfer.
using TTransferProgress = std::function<bool(std::int64_t received, std::int64_t expected)>;

// Gets the URL into `target` (through "target.part", replacing the file only on success), with basic
// authentication when a user name is given, the proxy of the options, and redirects. A cancel through the
// progress raises EAbort. A reply other than 2xx raises its status line; nothing is written then.
void HttpGetToFile(const THttpRequest& request, const std::filesystem::path& target,
                   const TNetworkOptions& options, const TTransferProgress& progress);

} // namespace qfo
