#pragma once

#include "platform/NetworkOptions.h"

#include <cstdint>
#include <curl/curl.h>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qfo {

// Where a transfer's proxy comes from: the program's network settings, or the system's (environment) proxy.
enum class TProxyUse { Settings, System };

// One libcurl transfer handle with everything the program's transfers share: certificate checks on, connect
// and low-speed time-outs, the proxy, the user agent, the allowed protocols and redirects. URLs handed to it
// carry no credentials, so no message it makes can show a password.
class TCurlHandle {
public:
    explicit TCurlHandle(const TNetworkOptions& options, TProxyUse proxyUse = TProxyUse::Settings);
    ~TCurlHandle();
    TCurlHandle(const TCurlHandle&) = delete;
    TCurlHandle& operator=(const TCurlHandle&) = delete;

    template <typename T>
    void Set(CURLoption option, T value) {
        if (curl_easy_setopt(curl_, option, value) != CURLE_OK) {
            throw std::runtime_error("Network option not supported");
        }
    }
    // For resetting an option where no failure can be raised.
    template <typename T>
    void SetQuietly(CURLoption option, T value) noexcept {
        curl_easy_setopt(curl_, option, value);
    }
    void SetCredentials(const std::string& username, const std::string& password);

    // Every piece of the body goes to `body`; without one the body is dropped.
    void OnBody(std::function<void(std::string_view)> body) { bodySink_ = std::move(body); }
    // Called with the bytes received and expected (0: unknown) while the transfer runs; true cancels it.
    void OnProgress(std::function<bool(std::int64_t, std::int64_t)> progress) {
        progressSink_ = std::move(progress);
    }

    // Runs the transfer. An exception thrown by a callback comes out here.
    CURLcode Perform();
    // Perform, raising EAbort for a cancel and the failure text for any other failure.
    void Run();
    // Nothing for CURLE_OK, else raises as Run does.
    void Check(CURLcode code) const;
    std::string FailureText(CURLcode code) const;

    // The last HTTP status line or FTP reply line of the last transfer.
    const std::string& LastReply() const { return lastReply_; }
    long ResponseCode() const;
    // Raises the last status line (or "HTTP error " and the code) unless the reply was 2xx.
    void RequireHttpSuccess() const;
    bool UsesProxy() const { return usesProxy_; }

private:
    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* self);
    static int ProgressCallback(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);

    CURL* curl_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::function<void(std::string_view)> bodySink_;
    std::function<bool(std::int64_t, std::int64_t)> progressSink_;
    std::exception_ptr callbackError_;
    std::string lastReply_;
    bool usesProxy_ = false;
};

} // namespace qfo
