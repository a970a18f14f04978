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
    std::string body;
    bool ended = false;
    handle->OnBody([&](std::string_view data) {
        if (ended) {
            return;
        }
        const auto zero = data.find('\0');
        ended = zero != std::string_view::npos;
        body.append(data.substr(0, zero));
    });
    const CURLcode code = handle->Perform();
    const long status = handle->ResponseCode();
    if (code != CURLE_OK || status < 200 || status > 299) {
        throw std::runtime_error("Cannot open URL " + credentials.Url);
    }
    return body;
}

} // namespace qfo
