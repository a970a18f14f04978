/*
 * Downloads a URL into a file: a curl handle streams the body into a part file, which is committed
 * only after the run and the status check pass. Both callbacks test the current response code
 * first, so a non-2xx reply is neither written nor reported.
 */
#include "platform/HttpDownload.h"

#include "platform/CurlHandle.h"
#include "platform/PartFile.h"

namespace qfo {
namespace {

bool IsSuccess(long code) {
    return code >= 200 && code <= 299;
}

} // namespace

void HttpGetToFile(const THttpRequest& request, const std::filesystem::path& target,
                   const TNetworkOptions& options, const TTransferProgress& progress) {
    TCurlHandle handle(options);
    handle.Set(CURLOPT_URL, request.Url.c_str());
    if (!request.Username.empty()) {
        handle.Set(CURLOPT_HTTPAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
        handle.SetCredentials(request.Username, request.Password);
    }
    TPartFile part(target);
    // The body of a refusal (401, 404, ...) is not the file: it is never written.
    handle.OnBody([&](std::string_view data) {
        if (IsSuccess(handle.ResponseCode())) {
            part.Write(data);
        }
    });
    handle.OnProgress([&](std::int64_t received, std::int64_t expected) {
        // Before a 2xx reply starts, progress sees 0 of 0, yet its answer can still cancel.
        return IsSuccess(handle.ResponseCode()) ? progress(received, expected) : progress(0, 0);
    });
    handle.Run();
    // Raises before Commit, so a refused reply leaves the target as it was.
    handle.RequireHttpSuccess();
    part.Commit();
}

} // namespace qfo
