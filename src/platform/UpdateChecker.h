#pragma once

#include "platform/HttpDownload.h"
#include "platform/NetworkOptions.h"
#include "platform/UpdateInfo.h"

#include <filesystem>
#include <functional>
#include <string>

namespace qfo {

// Asks the maker's update-information page for the newest release and fetches its installer. Both calls
// block, so they run off the window's thread; a progress that answers true cancels (raising EAbort).
class TUpdateChecker {
public:
    virtual ~TUpdateChecker() = default;
    // Reads the page at the address; raises when it cannot be read or is not an update page.
    virtual TUpdateInfo ReadInfo(const std::string& address, const TTransferProgress& progress) = 0;
    // Gets the offered installer into the folder (made when missing) under the page's file name reduced to
    // its last part, and returns its path. The file is kept only when its SHA-256 is the page's; otherwise it
    // is deleted and the call raises.
    virtual std::filesystem::path Download(const TUpdateInfo& info, const std::filesystem::path& folder,
                                           const TTransferProgress& progress) = 0;
};

// Where the installer offered by the page goes in the folder; raises when the page names no usable file.
std::filesystem::path UpdateFileTarget(const TUpdateInfo& info, const std::filesystem::path& folder);

// The checker over HTTPS, with the network options current at each call.
class TWebUpdateChecker final : public TUpdateChecker {
public:
    TWebUpdateChecker(std::string product, std::function<TNetworkOptions()> options);

    TUpdateInfo ReadInfo(const std::string& address, const TTransferProgress& progress) override;
    std::filesystem::path Download(const TUpdateInfo& info, const std::filesystem::path& folder,
                                   const TTransferProgress& progress) override;

private:
    std::string product_;
    std::function<TNetworkOptions()> options_;
};

} // namespace qfo
