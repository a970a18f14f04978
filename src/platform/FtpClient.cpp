/*
 * Runs FTP commands over one reused curl handle. The constructor sets credentials, TLS, active or
 * passive mode and proxy tunnelling once. Each operation points the handle at a URL built from
 * host, port and current folder and performs it through Transfer. Callbacks and per-request
 * options set for one operation are reset on exit, so they never carry into the next. folder_
 * keeps the last folder that a change succeeded into.
 */
#include "platform/FtpClient.h"

#include "platform/OnExit.h"
#include "platform/PartFile.h"
#include "platform/SafeFileName.h"
#include "platform/UrlParts.h"

#include <memory>
#include <utility>

namespace qfo {
namespace {

struct SListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What arrived of a listing before it broke off, up to its last whole line.
std::string WholeLines(const std::string& text) {
    const auto end = text.rfind('\n');
    // For example, "a", newline, "b", newline, "c" keeps the first two lines and drops "c". Text
    // without any newline yields nothing.
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

} // namespace

TFtpClient::TFtpClient(const TNetworkOptions& options, const TFtpConnection& connection)
    : handle_(options)
    , base_("ftp://" + connection.Host + ":" + std::to_string(connection.Port)) {
    handle_.SetCredentials(connection.Username, connection.Password);
    if (connection.ExplicitTls) {
        handle_.Set(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        handle_.Set(CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    }
    // Active mode lets the server connect back to the address of our control connection.
    handle_.Set(CURLOPT_FTPPORT, connection.Passive ? static_cast<const char*>(nullptr) : "-");
    if (handle_.UsesProxy()) {
        // Through an HTTP proxy, the FTP connections are tunnelled with CONNECT.
        handle_.Set(CURLOPT_HTTPPROXYTUNNEL, 1L);
    }
}

std::string TFtpClient::FolderUrl() const {
    // An empty folder and "/" both give the server's root URL.
    if (folder_.empty() || folder_ == "/") {
        return base_ + "/";
    }
    std::string path = PercentEncode(folder_, true);
    // The trailing slash makes curl treat the URL as a folder to change into or list, not as a
    // file.
    if (path.back() != '/') {
        path += '/';
    }
    return base_ + "/" + path;
}

CURLcode TFtpClient::Transfer(const std::string& url, bool withBody, const TFtpWork& work) {
    handle_.Set(CURLOPT_URL, url.c_str());
    // Without a body curl only logs in and changes to the URL's folder. Connect, ChangeDir and
    // Delete rely on this.
    handle_.Set(CURLOPT_NOBODY, withBody ? 0L : 1L);
    // The callback gets the bytes received so far; a true answer from work makes curl abort the
    // transfer.
    handle_.OnProgress([&](std::int64_t received, std::int64_t) { return work(received); });
    // Both callbacks are cleared on every exit, including an exception from Perform, because they
    // refer to locals of the calling method.
    TOnExit clear([this] {
        handle_.OnProgress(nullptr);
        handle_.OnBody(nullptr);
    });
    return handle_.Perform();
}

void TFtpClient::Connect(const TFtpWork& work) {
    folder_.clear();
    handle_.Check(Transfer(FolderUrl(), false, work));
}

void TFtpClient::ChangeDir(const std::string& path, const TFtpWork& work) {
    // The new folder is set first because FolderUrl reads folder_. On failure the old one is put
    // back before the error is raised.
    std::string previous = std::exchange(folder_, path);
    const CURLcode code = Transfer(FolderUrl(), false, work);
    if (code != CURLE_OK) {
        folder_ = std::move(previous);
    }
    handle_.Check(code);
}

std::vector<TFtpListEntry> TFtpClient::List(TDateTime now, const TFtpWork& work,
                                            std::vector<TFtpListEntry>& partial) {
    std::string text;
    handle_.OnBody([&](std::string_view data) { text.append(data); });
    const CURLcode code = Transfer(FolderUrl(), true, work);
    if (code != CURLE_OK) {
        // Only whole lines are parsed, because the last line may have been cut off mid-way.
        partial = ParseFtpListing(WholeLines(text), now);
    }
    handle_.Check(code);
    return ParseFtpListing(text, now);
}

void TFtpClient::Get(const std::string& name, TPartFile& part, std::int64_t resumeFrom,
                     const TFtpWork& work) {
    handle_.OnBody([&](std::string_view data) { part.Write(data); });
    handle_.Set(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeFrom));
    // Reset to 0 on every exit so a later transfer starts from the beginning.
    TOnExit noResume([this] { handle_.SetQuietly(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(0)); });
    const CURLcode code = Transfer(FolderUrl() + PercentEncode(name, false), true, work);
    // These two codes mean the server would not start at the resume offset. They are raised as
    // their own type so that callers can tell them from other failures.
    if (code == CURLE_FTP_COULDNT_USE_REST || code == CURLE_BAD_DOWNLOAD_RESUME) {
        throw TFtpResumeRefused(handle_.FailureText(code));
    }
    handle_.Check(code);
}

void TFtpClient::Delete(const std::string& name, const TFtpWork& work) {
    // The name goes straight into a raw DELE command, so only plain names pass.
    if (!IsPlainRemoteName(name)) {
        throw std::runtime_error("Invalid file name");
    }
    // The list must live until Perform ends. Declared before noCommands, it is freed only after
    // the option has been cleared.
    std::unique_ptr<curl_slist, SListDeleter> commands(curl_slist_append(nullptr, ("DELE " + name).c_str()));
    handle_.Set(CURLOPT_POSTQUOTE, commands.get());
    TOnExit noCommands([this] { handle_.SetQuietly(CURLOPT_POSTQUOTE, static_cast<curl_slist*>(nullptr)); });
    handle_.Check(Transfer(FolderUrl(), false, work));
}

} // namespace qfo
