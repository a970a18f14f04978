#pragma once

#include "platform/CurlHandle.h"
#include "platform/FtpListing.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qfo {

class TPartFile;

// Where and how to reach an FTP server. Explicit TLS means AUTH TLS on the control connection and a protected
// data channel, both required.
struct TFtpConnection {
    std::string Host; // a name or address, IPv6 addresses in brackets
    int Port = 21;
    std::string Username;
    std::string Password;
    bool ExplicitTls = false;
    bool Passive = false;
};

// Progress of a running FTP transfer: bytes received so far; true cancels.
using TFtpWork = std::function<bool(std::int64_t)>;

// One FTP session: one control connection, kept open from Connect until the object goes.
class TFtpClient {
public:
    TFtpClient(const TNetworkOptions& options, const TFtpConnection& connection);

    // Connects and logs in.
    void Connect(const TFtpWork& work);
    // Changes to the folder, a path as written (relative to the login folder unless it begins with "/").
    void ChangeDir(const std::string& folder, const TFtpWork& work);
    // Lists the current folder. When listing fails, `partial` receives the entries that arrived before, and
    // the failure is raised.
    std::vector<TFtpListEntry> List(TDateTime now, const TFtpWork& work, std::vector<TFtpListEntry>& partial);
    // Gets a file of the current folder into `part`, from byte `resumeFrom` on (the part then holds that many
    // bytes already). Raises TFtpResumeRefused when the server cannot resume.
    void Get(const std::string& name, TPartFile& part, std::int64_t resumeFrom, const TFtpWork& work);
    // Deletes a file of the current folder. Only plain names (IsPlainRemoteName) are sent.
    void Delete(const std::string& name, const TFtpWork& work);

private:
    std::string FolderUrl() const;
    CURLcode Transfer(const std::string& url, bool withBody, const TFtpWork& work);

    TCurlHandle handle_;
    std::string base_;
    std::string folder_;
};

class TFtpResumeRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace qfo
