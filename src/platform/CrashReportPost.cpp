/*
 * Sends a crash report as one URL-encoded form in an HTTPS POST, through a handle that carries the
 * program's network settings.
 */
#include "platform/CrashReportPost.h"

#include "platform/CurlHandle.h"
#include "platform/UrlParts.h"

#include <stdexcept>

namespace qfo {

void PostCrashReport(const std::string& url, const TFormFields& fields, const TNetworkOptions& options) {
    // The prefix test is case-sensitive, so only a lowercase scheme is accepted.
    if (url.rfind("https://", 0) != 0)
        throw std::runtime_error("Crash reports are sent only over HTTPS");
    std::string form;
    // Fields keep their order and are joined as name=value pairs with "&" between them: two fields
    // give "a=1&b=2", no fields give an empty body.
    for (const auto& [name, value] : fields)
        form += (form.empty() ? "" : "&") + PercentEncode(name, false) + "=" + PercentEncode(value, false);
    TCurlHandle handle(options);
    handle.Set(CURLOPT_URL, url.c_str());
    // libcurl does not copy the POSTFIELDS buffer, so the form string must outlive Run.
    handle.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
    handle.Set(CURLOPT_POSTFIELDS, form.c_str());
    handle.Run();
    const long status = handle.ResponseCode();
    // Any status outside 200 to 299 counts as a refusal, including 0 when no reply came.
    if (status < 200 || status > 299)
        throw std::runtime_error("The crash report was refused: " + handle.LastReply());
}

} // namespace qfo
