#pragma once

#include "loading/fetching/RemoteLocation.h"

#include <filesystem>
#include <optional>

namespace qfo {

// The file that an HTTP location downloads into: its folder and the last part of the URL path ("default" when
// that is empty). Nothing for an empty URL or a name that cannot be a file of the folder.
std::optional<std::filesystem::path> HttpLocationTarget(const TRemoteLocation& location);

// Downloads an HTTP or HTTPS location into its target, asking whether to retry after each failure. Raises
// EAbort when the cancel request is raised (also by the answer Abort).
void DownloadHttpLocation(const TRemoteLocation& location, const TDownloadServices& services);

} // namespace qfo
