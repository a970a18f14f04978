#pragma once

#include "platform/DateTime.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qfo {

// A program version: major, minor, release, build.
using TVersionNumbers = std::array<unsigned, 4>;

// "3.5.0.738" into its numbers; fewer than four numbers leave the rest 0. Nothing for any other text.
std::optional<TVersionNumbers> ParseVersion(std::string_view text);

// What the update-information page offers: the newest release of the product. The page is text of
// "key=value" lines; blank lines and lines that start with "#" are skipped, unknown keys are ignored:
//   mxProduct=Quarry Fen Orbit
//   mxVersion=3.5.0.738
//   mxDate=2026-11-30                       (the release date; may be left out)
//   mxDownload=https://.../setup-3.5.run     (the installer, HTTPS only)
//   mxClientSideName=setup-3.5.run           (the name to save it as; by default the address's last part)
//   mxSHA256=<64 hex digits>                 (the installer's SHA-256)
struct TUpdateInfo {
    std::string Product;
    std::string Version;
    TDateTime Date = 0; // 0: no date given
    std::string Download;
    std::string ClientSideName;
    std::string Sha256; // lower case
};

// Reads a page offering the product; raises "The update information is not valid" for a page that is not
// one, names another product, or lacks any of the version, the download address and its checksum.
TUpdateInfo ParseUpdateInfo(std::string_view page, std::string_view product);

// True when the page offers a version newer than the running one.
bool IsNewerVersion(const TUpdateInfo& info, std::string_view runningVersion);

// The address that asks the page about the running version: the query key "ver" added to the address.
std::string UpdateInfoAddress(std::string_view address, std::string_view version);

} // namespace qfo
