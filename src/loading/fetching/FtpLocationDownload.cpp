/*
 * Fetches one FTP location into its local folder. TFtpLocationRun holds a single run. Download
 * repeats Attempt until it succeeds or the retry question says stop. Attempt connects, lists the
 * folder that the parsed URL names, fetches each file whose local size differs from the listed
 * one, and then may delete old files on the server. The waiting_ callback keeps the window
 * responsive and carries the cancel request into every client call. ParseFtpLocationUrl splits the
 * URL once, in the constructor, into the host, port, directory, mask and credentials that Attempt
 * uses.
 */
#include "loading/fetching/FtpLocationDownload.h"

#include "loading/fetching/DownloadProgress.h"
#include "loading/fetching/RetryQuestion.h"
#include "loading/progress/ProgressSink.h"
#include "platform/Errors.h"
#include "platform/FileMask.h"
#include "platform/FtpClient.h"
#include "platform/OnExit.h"
#include "platform/PartFile.h"
#include "platform/Prompter.h"
#include "platform/SafeFileName.h"
#include "platform/UrlParts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>
#include <vector>

namespace qfo {
namespace {

// Compares one byte at a time through toupper, so only single-byte letters match across case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) ==
                      std::toupper(static_cast<unsigned char>(b));
           });
}

// Splits "host:port" and "[v6]:port"; the port is 0 when there is none.
void SplitHostPort(std::string_view authority, std::string& host, int& port) {
    port = 0;
    // Only a colon after the last ']' starts a port, so the colons inside "[v6]" are never taken
    // for one.
    const auto colon = authority.rfind(':');
    const auto bracket = authority.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        const std::string_view digits = authority.substr(colon + 1);
        int value = 0;
        // At most five digits keeps value * 10 from overflowing int.
        const bool numeric =
            !digits.empty() && digits.size() <= 5 &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (numeric) {
            for (const char c : digits) {
                value = value * 10 + (c - '0');
            }
            // Example: "host:2121" gives port 2121. "host:70000" gives port 0, yet ":70000" is
            // still cut from the host. "[::1]" keeps host "[::1]" and port 0.
            port = value <= 65535 ? value : 0;
            authority = authority.substr(0, colon);
        }
    }
    host = std::string(authority);
}

// The size of a regular file; -1 when there is none.
std::int64_t LocalSize(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        // Missing files, folders and anything else that is not a regular file give -1. No listed
        // size equals -1, so such a file is always fetched.
        return -1;
    }
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

class TFtpLocationRun {
public:
    TFtpLocationRun(const TRemoteLocation& location, const TDownloadServices& services)
        : location_(location)
        , services_(services)
        , sink_(services.Sink)
        , url_(ParseFtpLocationUrl(location.Url)) {}

    // The mask that names the location's files in its folder.
    std::string Download();

private:
    void Attempt();
    std::vector<TFtpListEntry> ListMatching(TFtpClient& client, const std::string& mask);
    void Fetch(TFtpClient& client, const TFtpListEntry& entry, const std::filesystem::path& path,
               std::int64_t localSize);
    void DeleteOld(TFtpClient& client, const std::vector<TFtpListEntry>& entries,
                   const std::vector<bool>& held);
    // The received byte count is ignored; only events and the cancel request matter while waiting.
    bool Waiting(std::int64_t) {
        sink_.ProcessEvents();
        return sink_.CancelRequested();
    }

    const TRemoteLocation& location_;
    const TDownloadServices& services_;
    TProgressSink& sink_;
    const TFtpLocationUrl url_;
    // Declared after url_, so it starts as the parsed mask. Attempt may set it to "*".
    std::string localMask_ = url_.Mask;
    // Passed to connect, change-directory, list and delete calls, so each can process events and
    // stop on a cancel.
    TFtpWork waiting_ = [this](std::int64_t received) { return Waiting(received); };
};

std::string TFtpLocationRun::Download() {
    // A blank URL downloads nothing, and the mask parsed from it is returned unchanged.
    if (TrimBlanks(location_.Url).empty()) {
        return localMask_;
    }
    for (;;) {
        try {
            Attempt();
            break;
        } catch (const EAbort&) {
            // A cancel passes straight through, so it never reaches the retry question.
            throw;
        } catch (const std::exception& error) {
            // An Abort answer raises the cancel request inside ShouldRetry, so it ends the loop
            // and then becomes EAbort below.
            if (sink_.CancelRequested() || !services_.Retry.ShouldRetry(error.what())) {
                break;
            }
        }
    }
    if (sink_.CancelRequested()) {
        throw EAbort();
    }
    return localMask_;
}

void TFtpLocationRun::Attempt() {
    // Clears the status text on every exit, including exceptions thrown by the client.
    TOnExit clearStatus([this] { sink_.SetStatusText(""); });
    const bool ownUser = !location_.Username.empty();
    TFtpConnection connection;
    connection.Host = url_.Host;
    // A port written in the URL wins; otherwise the location's FTP port is used.
    connection.Port = url_.Port != 0 ? url_.Port : location_.FTPPort;
    // Credential order: the location's own username goes with its password. Otherwise the URL's
    // username goes with the URL's password. With neither, "Anonymous" is used with the location's
    // password.
    connection.Username = ownUser ? location_.Username : url_.Username.empty() ? "Anonymous" : url_.Username;
    connection.Password = ownUser || url_.Username.empty() ? location_.Password : url_.Password;
    connection.ExplicitTls = url_.ExplicitTls;
    connection.Passive = location_.FTPPassive;

    sink_.SetStatusText("Connecting to " + url_.Root + "...");
    TFtpClient client(services_.Network, connection);
    client.Connect(waiting_);
    sink_.SetStatusText("Changing directory to " + url_.Directory + "...");
    client.ChangeDir(url_.Directory, waiting_);
    sink_.SetStatusText("Retrieving file list...");
    auto entries = ListMatching(client, url_.Mask);
    // A mask that names one folder stands for the files inside it.
    if (entries.size() == 1 && entries[0].Kind == TFtpEntryKind::Directory &&
        IsPlainRemoteName(entries[0].Name)) {
        client.ChangeDir(url_.Directory + entries[0].Name + "/", waiting_);
        entries = ListMatching(client, "*");
        // Its files land in the folder under their own names, which the URL's mask need not match.
        localMask_ = "*";
    }
    sink_.SetStatusText("");

    // Parallel to entries. Only regular files that were kept or fetched here become true, and
    // DeleteOld reads this.
    std::vector<bool> held(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TFtpListEntry& entry = entries[i];
        const auto name = SafeBaseName(entry.Name);
        // Folders, other entry kinds and names that SafeBaseName rejects are not fetched and stay
        // not held.
        if (entry.Kind != TFtpEntryKind::File || !name) {
            continue;
        }
        const std::filesystem::path path = location_.Folder / *name;
        const std::int64_t localSize = LocalSize(path);
        // Size alone decides whether to fetch. Example: listed 1000, local 600, so it is fetched
        // or resumed; listed 1000, local 1000, so it is passed over.
        if (localSize != entry.Size) {
            Fetch(client, entry, path, localSize);
        }
        // Passed over or fetched, this run holds a whole copy. Files are usually fetched while still new, so
        // counting only fresh fetches would never let an old file go.
        held[i] = true;
    }
    if (location_.FTPDeleteOld) {
        DeleteOld(client, entries, held);
    }
}

std::vector<TFtpListEntry> TFtpLocationRun::ListMatching(TFtpClient& client, const std::string& mask) {
    std::vector<TFtpListEntry> entries;
    // A failed listing is shown and not retried. The run goes on with an empty list, so nothing is
    // fetched or deleted.
    try {
        entries = client.List(Now(), waiting_, entries);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& error) {
        services_.Messages.ShowError(std::string("Error while retrieving file list:\r\r") + error.what());
    }
    // The server lists everything, and the mask is applied here on the client.
    std::erase_if(entries, [&](const TFtpListEntry& entry) { return !MatchesFileMask(entry.Name, mask); });
    return entries;
}

void TFtpLocationRun::Fetch(TFtpClient& client, const TFtpListEntry& entry, const std::filesystem::path& path,
                            std::int64_t localSize) {
    // Resume needs a local file, the location's resume option and a larger remote file. Example:
    // local 600, remote 1000 resumes at byte 600, and the bar's maximum is 400.
    const bool resume = localSize >= 0 && location_.FTPResume && entry.Size > localSize;
    TPartFile part(path);
    TDownloadProgress progress(sink_);
    const TFtpWork work = [&](std::int64_t received) { return progress.HTTPWork(received); };
    progress.HTTPWorkBegin(path.filename().string(), resume ? entry.Size - localSize : entry.Size);
    try {
        if (resume) {
            part.StartFrom(path);
            try {
                client.Get(entry.Name, part, localSize, work);
            } catch (const TFtpResumeRefused&) {
                part.Restart();
                client.Get(entry.Name, part, 0, work);
            }
        } else {
            client.Get(entry.Name, part, 0, work);
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // A transfer that failed because the user cancelled becomes EAbort, so no retry question
        // follows.
        if (sink_.CancelRequested()) {
            throw EAbort();
        }
        throw;
    }
    progress.HTTPWorkEnd();
    // Commit is reached only after this check, so a short transfer throws first and is not
    // committed.
    if (part.Size() < entry.Size) {
        throw std::runtime_error("Transferred a partial file: " + path.filename().string());
    }
    part.Commit();
}

void TFtpLocationRun::DeleteOld(TFtpClient& client, const std::vector<TFtpListEntry>& entries,
                                const std::vector<bool>& held) {
    // A setting of 0 or less counts as one day.
    const int days = std::max(1, location_.FTPDeleteOldDays);
    // Dates are compared as whole days. Example: today 45000 and 30 days give a limit of 44970. A
    // file from 44969.7 is old; one from 44970.2 is not.
    const double today = std::floor(Now());
    sink_.BeginProgress(static_cast<std::int64_t>(entries.size()), 1, TProgressAnimation::None,
                        "Deleting old files", true, true);
    TOnExit endProgress([this] { sink_.EndProgress(); });
    // A cancel stops the loop before the next entry; deletions already done stay done.
    for (std::size_t i = 0; i < entries.size() && !sink_.CancelRequested(); ++i) {
        const TFtpListEntry& entry = entries[i];
        // Only what this run holds locally at the listed size, with a listed date that was read, goes.
        const bool old = entry.HasTime && std::floor(entry.Modified) < today - days;
        const bool deletable = old && held[i] && IsPlainRemoteName(entry.Name) &&
                               LocalSize(location_.Folder / entry.Name) == entry.Size;
        if (!deletable) {
            sink_.StepProgress("");
            continue;
        }
        // A true answer from the progress report stops the deletions at this file.
        if (sink_.ReportProgress("Deleting " + entry.Name, -1)) {
            break;
        }
        try {
            client.Delete(entry.Name, waiting_);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            // A file the server keeps is no reason to stop.
        }
    }
}

} // namespace

TFtpLocationUrl ParseFtpLocationUrl(std::string_view text) {
    // Credentials are split off first, so "user:password@" never appears in Root, Host or the
    // status text.
    const TUrlCredentials credentials = SplitUrlCredentials(TrimBlanks(text));
    const std::string& clean = credentials.Url;
    TFtpLocationUrl url;
    url.Username = credentials.Username;
    url.Password = credentials.Password;
    url.Root = ExtractURLRoot(clean);
    url.ExplicitTls = StartsWithIgnoringCase(url.Root, "ftps://");
    const auto scheme = url.Root.find("://");
    std::string_view authority = url.Root;
    if (scheme != std::string::npos) {
        authority.remove_prefix(scheme + 3);
    }
    // The root's trailing "/" goes before the host and port are split, so the port digits end the
    // text.
    if (!authority.empty() && authority.back() == '/') {
        authority.remove_suffix(1);
    }
    SplitHostPort(authority, url.Host, url.Port);
    const std::string_view path = std::string_view(clean).substr(url.Root.size());
    const auto slash = path.rfind('/');
    url.Directory = slash == std::string_view::npos ? "/" : std::string(path.substr(0, slash + 1));
    url.Mask = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (url.Mask.empty()) {
        url.Mask = "*";
    }
    return url;
}

std::string DownloadFtpLocation(const TRemoteLocation& location, const TDownloadServices& services) {
    return TFtpLocationRun(location, services).Download();
}

} // namespace qfo
