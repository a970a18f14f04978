#include "platform/DownloadUrlText.h"

#include "platform/CurlHandle.h"
#include "platform/UrlParts.h"

#include <memory>

namespace qfo {

std::string DownloadURLText(const std::string& url, const TNetworkOptions& options) {
    const TUrlCredentials credentials = SplitUrlCredentials(url);
    std::unique_ptr<TCurlHandle> handle;
    try {
        handle = std::make_unique<TCurlHandle>(options, TProxyUse::System);
    } catch (const std::runtime_error&) {
        throw std::runtime_error("Unable to initialize Wininet");
    }
    handle->Set(CURLOPT_URL, credentials.Url.c_str());
    if (credentials.HadCredentials) {
        handle->SetCredentials(credentials.Username, credentials.Password);
    }
    // The body is taken in blocks of 1025 bytes, each up to its first zero byte.
    constexpr std::size_t BlockSize = 1025;
    std::string body;
    std::size_t usedInBlock = 0;
    bool blockEnded = false;
    handle->OnBody([&](std::string_view data) {
        while (!data.empty()) {
            const std::string_view piece = data.substr(0, BlockSize - usedInBlock);
            if (!blockEnded) {
                const auto zero = piece.find('\0');
                body.append(piece.substr(0, zero));
                blockEnded = zero != std::string_view::npos;
            }
            usedInBlock += piece.size();
            if (usedInBlock == BlockSize) {
                usedInBlock = 0;
                blockEnded = false;
            }
            data.remove_prefix(piece.size());
        }
    });
    const CURLcode code = handle->Perform();
    const long status = handle->ResponseCode();
    // A body cut short by a read error, or an error page, is never handed on as the resource.
    if (code != CURLE_OK || status < 200 || status > 299) {
        throw std::runtime_error("Cannot open URL " + credentials.Url);
    }
    return body;
}

} // namespace qfo
