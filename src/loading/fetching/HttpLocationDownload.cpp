/*
 * Downloads the single file of an HTTP location. HttpLocationTarget turns the URL's last path part
 * into a file in the location's folder. DownloadHttpLocation strips credentials from the URL,
 * picks the username and password, and repeats the transfer until it succeeds or the retry
 * question ends it.
 */
#include "loading/fetching/HttpLocationDownload.h"

#include "loading/fetching/DownloadProgress.h"
#include "loading/fetching/RetryQuestion.h"
#include "loading/progress/ProgressSink.h"
#include "platform/Errors.h"
#include "platform/HttpDownload.h"
#include "platform/Prompter.h"
#include "platform/SafeFileName.h"
#include "platform/UrlParts.h"

namespace qfo {

std::optional<std::filesystem::path> HttpLocationTarget(const TRemoteLocation& location) {
    const std::string url = SplitUrlCredentials(TrimBlanks(location.Url)).Url;
    if (url.empty()) {
        return std::nullopt;
    }
    std::string name(TrimBlanks(std::string_view(url).substr(url.rfind('/') + 1)));
    if (name.empty()) {
        name = "default";
    }
    const auto safe = SafeBaseName(name);
    // The name must pass SafeBaseName unchanged; a name it would alter is rejected, not renamed.
    if (!safe || *safe != name) {
        return std::nullopt;
    }
    return location.Folder / *safe;
}

void DownloadHttpLocation(const TRemoteLocation& location, const TDownloadServices& services) {
    const TUrlCredentials url = SplitUrlCredentials(TrimBlanks(location.Url));
    if (url.Url.empty()) {
        return;
    }
    const auto target = HttpLocationTarget(location);
    if (!target) {
        services.Messages.ShowError("Invalid file name in " + url.Url);
        return;
    }
    // A username set on the location wins, along with its password, over one written in the URL.
    const bool ownUser = !location.Username.empty();
    const THttpRequest request{url.Url, ownUser ? location.Username : url.Username,
                               ownUser ? location.Password : url.Password};
    for (;;) {
        try {
            // A fresh progress object for each attempt; its destructor ends the bar even when the
            // attempt throws.
            TDownloadProgress progress(services.Sink);
            HttpGetToFile(request, *target, services.Network,
                          [&](std::int64_t received, std::int64_t expected) {
                              // The bar begins once, when the first bytes or a known size arrive,
                              // so a failed connection shows no bar.
                              if (!progress.Begun() && (received > 0 || expected > 0))
                                  progress.HTTPWorkBegin(request.Url, expected);
                              return progress.HTTPWork(received);
                          });
            break;
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& error) {
            // Stops without a retry when the user cancelled or answered No, No to All or Abort.
            if (services.Sink.CancelRequested() || !services.Retry.ShouldRetry(error.what())) {
                break;
            }
        }
    }
    // Turns the cancel request, including one raised by an Abort answer, into EAbort.
    if (services.Sink.CancelRequested()) {
        throw EAbort();
    }
}

} // namespace qfo
