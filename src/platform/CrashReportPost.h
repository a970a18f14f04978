#pragma once

#include "platform/NetworkOptions.h"

#include <string>
#include <utility>
#include <vector>

namespace qfo {

using TFormFields = std::vector<std::pair<std::string, std::string>>;

// Posts the fields of a crash report as a form to the address. Only https addresses are used: any other
// raises "Crash reports are sent only over HTTPS", as does a failed transfer or a reply other than 2xx.
void PostCrashReport(const std::string& url, const TFormFields& fields, const TNetworkOptions& options);

} // namespace qfo
