/*
 * Fetches the update page and the installer over HTTPS, through curl handles built from the
 * network options current at each call. ReadInfo collects the page body in memory up to a size
 * limit and parses it for this checker's product. Download saves the installer under the page's
 * name reduced by SafeBaseName. It deletes the file and raises when the file's SHA-256 differs
 * from the page's.
 */
#include "platform/UpdateChecker.h"

#include "platform/CurlHandle.h"
#include "platform/SafeFileName.h"
#include "platform/Sha256.h"

#include <stdexcept>

namespace qfo {
namespace {

// An update page is a few lines; anything much longer is not one.
constexpr std::size_t MaxPageBytes = 64 * 1024;

void RequireHttps(const std::string& address) {
    if (!address.starts_with("https://"))
        throw std::runtime_error("Updates are read only over HTTPS");
}

} // namespace

TWebUpdateChecker::TWebUpdateChecker(std::string product, std::function<TNetworkOptions()> options)
    : product_(std::move(product))
    , options_(std::move(options)) {}

TUpdateInfo TWebUpdateChecker::ReadInfo(const std::string& address, const TTransferProgress& progress) {
    RequireHttps(address);
    TCurlHandle handle(options_());
    handle.Set(CURLOPT_URL, address.c_str());
    // What the page says decides which file is trusted, so no redirect may leave HTTPS.
    handle.Set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    std::string page;
    handle.OnBody([&page](std::string_view data) {
        // The check comes before the append, so the collected page never grows beyond
        // MaxPageBytes.
        if (page.size() + data.size() > MaxPageBytes)
            throw std::runtime_error("The update information is not valid");
        page += data;
    });
    handle.OnProgress(progress);
    handle.Run();
    // An unsuccessful reply is rejected here, so its body is never parsed as an update page.
    handle.RequireHttpSuccess();
    return ParseUpdateInfo(page, product_);
}

std::filesystem::path UpdateFileTarget(const TUpdateInfo& info, const std::filesystem::path& folder) {
    // No name means the page's file name is unusable, and nothing is downloaded or created then.
    const std::optional<std::string> name = SafeBaseName(info.ClientSideName);
    if (!name)
        throw std::runtime_error("The update information names no valid file");
    return folder / *name;
}

std::filesystem::path TWebUpdateChecker::Download(const TUpdateInfo& info,
                                                  const std::filesystem::path& folder,
                                                  const TTransferProgress& progress) {
    // Download takes any TUpdateInfo, so the HTTPS rule is checked here as well as in
    // ParseUpdateInfo.
    RequireHttps(info.Download);
    const std::filesystem::path target = UpdateFileTarget(info, folder);
    // The target is worked out before the folder is made, so a page naming no usable file leaves
    // the disk untouched.
    std::filesystem::create_directories(folder);
    HttpGetToFile({info.Download, {}, {}}, target, options_(), progress);
    // The page's checksum is stored lower case and FileSha256 gives lower-case hex, so a plain
    // string comparison is enough.
    if (FileSha256(target) != info.Sha256) {
        // The error-code form of remove does not throw, so the checksum error below is the one
        // reported even when deleting fails.
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        throw std::runtime_error("The downloaded file does not match the checksum of the update page and was "
                                 "deleted.");
    }
    return target;
}

} // namespace qfo
