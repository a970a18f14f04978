#pragma once

#include "loading/fetching/RemoteLocation.h"

#include <string>
#include <string_view>

namespace qfo {

// The pieces of an FTP location's URL ("ftp://host/folder/mask"; "ftps://" in any letter case asks for
// explicit TLS), without credentials.
struct TFtpLocationUrl {
    std::string Root; // "ftp://host/", as shown in the status text
    std::string Host; // without the port
    int Port = 0;     // 0 when the URL names none
    bool ExplicitTls = false;
    std::string Directory; // after the root, up to and including its last "/"; "/" when empty
    std::string Mask;      // after the last "/" of the path; "*" when empty
    std::string Username;  // credentials written into the URL, if any
    std::string Password;
};
TFtpLocationUrl ParseFtpLocationUrl(std::string_view url);

// Downloads the files of an FTP or FTPS location that match its mask into its folder: files held locally at
// the listed size are passed over, larger remote files are resumed when the location and the server allow it,
// and old files this run holds are deleted on the server when the location asks for it. After each failed
// connection attempt it asks whether to retry. Raises EAbort when the cancel request is raised. Returns the
// mask that names the location's files in its folder: the URL's, or "*" when the download went into the one
// folder that the URL's mask named.
std::string DownloadFtpLocation(const TRemoteLocation& location, const TDownloadServices& services);

} // namespace qfo
