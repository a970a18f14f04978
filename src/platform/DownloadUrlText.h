#pragma once

#include "platform/NetworkOptions.h"

#include <string>

namespace qfo {

// The body of a web resource as text, fetched through the system's proxy settings; of each block of 1025
// bytes only the part before its first zero byte. Raises "Cannot open URL %s" (the URL shown without
// credentials) when the resource cannot be fetched whole or answers with a status other than 2xx. May run on
// several threads at once.
std::string DownloadURLText(const std::string& url, const TNetworkOptions& options = {});

} // namespace qfo
