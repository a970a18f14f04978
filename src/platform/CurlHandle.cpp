/*
 * Wraps one libcurl easy handle whose constructor fixes the settings all transfers share, after
 * which callers add a URL and options with Set and start it with Perform or Run. During the
 * transfer, three static callbacks receive this object's address: body bytes go to the body sink,
 * header lines that look like an HTTP status or FTP reply are kept in lastReply_, and progress
 * goes to the progress sink. An exception thrown in a sink is stored, the transfer is stopped, and
 * Perform rethrows it. Check and FailureText then turn a libcurl code into EAbort or a readable
 * error.
 */
#include "platform/CurlHandle.h"

#include "platform/Errors.h"

#include <mutex>
#include <utility>

namespace qfo {
namespace {

void InitialiseOnce() {
    static std::once_flag once;
    // libcurl's global setup must run before any easy handle exists and is not thread-safe, so
    // call_once runs it exactly once for the whole process.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsReplyLine(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        return true;
    }
    // Accepts FTP reply lines such as "550 No such file" and "230-Welcome", a continuation line:
    // three digits, the first from 1 to 5, followed by a space or a dash.
    return line.size() >= 4 && line[0] >= '1' && line[0] <= '5' && line[1] >= '0' && line[1] <= '9' &&
           line[2] >= '0' && line[2] <= '9' && (line[3] == ' ' || line[3] == '-');
}

} // namespace

TCurlHandle::TCurlHandle(const TNetworkOptions& options, TProxyUse proxyUse) {
    InitialiseOnce();
    curl_ = curl_easy_init();
    if (!curl_) {
        throw std::runtime_error("Unable to initialize the network library");
    }
    Set(CURLOPT_ERRORBUFFER, errorBuffer_);
    // Keeps libcurl from using signals for its time-outs, which matters when transfers run on
    // threads other than the main one.
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_USERAGENT, "Quarry Fen Orbit");
    Set(CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    // Redirects are limited to http and https, so a redirect cannot move a transfer onto ftp.
    Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, 10L);
    Set(CURLOPT_CONNECTTIMEOUT, options.ConnectTimeoutSeconds);
    Set(CURLOPT_LOW_SPEED_LIMIT, options.LowSpeedLimitBytes);
    Set(CURLOPT_LOW_SPEED_TIME, options.LowSpeedTimeSeconds);
    // The low-speed time also limits how long libcurl waits for a server's reply, for example an
    // FTP server's answer to a command.
    Set(CURLOPT_SERVER_RESPONSE_TIMEOUT, options.LowSpeedTimeSeconds);
    Set(CURLOPT_SSL_VERIFYPEER, 1L);
    Set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.CaFile.empty()) {
        Set(CURLOPT_CAINFO, options.CaFile.c_str());
        // With a CA file given, the default CA folder is cleared so that only that file decides
        // which certificates are trusted.
        Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    if (proxyUse == TProxyUse::Settings) {
        const TProxySettings& proxy = options.Proxy;
        // A proxy is used only when it is switched on and has a server name.
        usesProxy_ = proxy.UseProxy && !proxy.Server.empty();
        // An empty proxy also keeps libcurl from taking one from the environment.
        Set(CURLOPT_PROXY, usesProxy_ ? proxy.Server.c_str() : "");
        if (usesProxy_) {
            Set(CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
            Set(CURLOPT_PROXYPORT, static_cast<long>(proxy.Port));
            if (!proxy.Username.empty()) {
                Set(CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
                Set(CURLOPT_PROXYUSERNAME, proxy.Username.c_str());
                Set(CURLOPT_PROXYPASSWORD, proxy.Password.c_str());
            }
        }
    }
    Set(CURLOPT_WRITEFUNCTION, &TCurlHandle::WriteCallback);
    // The callbacks receive this object's address, so copying is deleted to keep that address
    // valid for the handle's whole life.
    Set(CURLOPT_WRITEDATA, this);
    Set(CURLOPT_HEADERFUNCTION, &TCurlHandle::HeaderCallback);
    Set(CURLOPT_HEADERDATA, this);
    Set(CURLOPT_XFERINFOFUNCTION, &TCurlHandle::ProgressCallback);
    Set(CURLOPT_XFERINFODATA, this);
    // libcurl calls the transfer-info callback only while progress is switched on.
    Set(CURLOPT_NOPROGRESS, 0L);
}

TCurlHandle::~TCurlHandle() {
    curl_easy_cleanup(curl_);
}

void TCurlHandle::SetCredentials(const std::string& username, const std::string& password) {
    Set(CURLOPT_USERNAME, username.c_str());
    Set(CURLOPT_PASSWORD, password.c_str());
}

CURLcode TCurlHandle::Perform() {
    errorBuffer_[0] = '\0';
    lastReply_.clear();
    // Clears what the previous transfer left behind, so its error text or reply line cannot end up
    // in this transfer's message.
    callbackError_ = nullptr;
    const CURLcode code = curl_easy_perform(curl_);
    // A callback's exception takes priority over the code, which is then only libcurl's report
    // that the callback stopped the transfer.
    if (callbackError_) {
        std::rethrow_exception(std::exchange(callbackError_, nullptr));
    }
    return code;
}

void TCurlHandle::Run() {
    Check(Perform());
}

void TCurlHandle::Check(CURLcode code) const {
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        throw EAbort();
    }
    if (code != CURLE_OK) {
        throw std::runtime_error(FailureText(code));
    }
}

std::string TCurlHandle::FailureText(CURLcode code) const {
    // libcurl's error buffer is more specific than the generic text for the code, so it is used
    // whenever it holds anything.
    std::string text = errorBuffer_[0] ? std::string(errorBuffer_) : std::string(curl_easy_strerror(code));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    // An FTP server's refusal says more than the library's summary of it.
    if (!lastReply_.empty() && (lastReply_[0] == '4' || lastReply_[0] == '5')) {
        text += " (" + lastReply_ + ")";
    }
    return text;
}

long TCurlHandle::ResponseCode() const {
    long code = 0;
    // If no reply was received, the code stays 0.
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

void TCurlHandle::RequireHttpSuccess() const {
    const long code = ResponseCode();
    if (code < 200 || code > 299)
        throw std::runtime_error(lastReply_.empty() ? "HTTP error " + std::to_string(code) : lastReply_);
}

std::size_t TCurlHandle::WriteCallback(char* data, std::size_t size, std::size_t count, void* self) {
    auto& handle = *static_cast<TCurlHandle*>(self);
    const std::size_t bytes = size * count;
    if (handle.bodySink_) {
        try {
            handle.bodySink_(std::string_view(data, bytes));
        } catch (...) {
            handle.callbackError_ = std::current_exception();
            // Returning fewer bytes than were handed over makes libcurl stop the transfer with a
            // write error.
            return 0;
        }
    }
    // Without a body sink, the bytes are accepted and thrown away.
    return bytes;
}

std::size_t TCurlHandle::HeaderCallback(char* data, std::size_t size, std::size_t count, void* self) {
    auto& handle = *static_cast<TCurlHandle*>(self);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    // Only the latest matching line is kept, so after a redirect it holds the final response's
    // status line.
    if (IsReplyLine(line)) {
        handle.lastReply_ = std::string(line);
    }
    return size * count;
}

// libcurl passes the download total before the amount done so far, and the sink takes them the
// other way round.
int TCurlHandle::ProgressCallback(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto& handle = *static_cast<TCurlHandle*>(self);
    if (!handle.progressSink_) {
        return 0;
    }
    try {
        return handle.progressSink_(now, total) ? 1 : 0;
    } catch (...) {
        handle.callbackError_ = std::current_exception();
        // A non-zero return makes libcurl end the transfer as aborted by the callback.
        return 1;
    }
}

} // namespace qfo
