/*
 * Shows one download on the progress sink: the bar begins with a name and expected size, each
 * report updates the text and count, and the bar ends once, by call or on destruction.
 */
#include "loading/fetching/DownloadProgress.h"

#include "model/NumberFormat.h"
#include "platform/Locale.h"

namespace qfo {
namespace {

const std::string Downloading = "Downloading file: ";

} // namespace

TDownloadProgress::TDownloadProgress(TProgressSink& progress)
    : progress_(progress) {}

TDownloadProgress::~TDownloadProgress() {
    // Ends the bar even when an exception leaves the download early; it does nothing if the bar
    // never began.
    HTTPWorkEnd();
}

void TDownloadProgress::HTTPWorkBegin(std::string_view Name, std::int64_t Maximum) {
    name_ = Name;
    maximum_ = Maximum;
    begun_ = true;
    progress_.BeginProgress(Maximum, 1, TProgressAnimation::Download, Downloading + name_, true, true);
}

bool TDownloadProgress::HTTPWork(std::int64_t Count) {
    // Until HTTPWorkBegin, nothing is reported; the call only processes events and passes on the
    // cancel request.
    if (begun_)
        progress_.ReportProgress(DownloadProgressText(name_, Count, maximum_, progress_.SecondsSinceBegin()),
                                 Count);
    progress_.ProcessEvents();
    return progress_.CancelRequested();
}

void TDownloadProgress::HTTPWorkEnd() {
    if (begun_) {
        begun_ = false;
        progress_.EndProgress();
    }
}

std::string DownloadProgressText(std::string_view Name, std::int64_t Count, std::int64_t Maximum,
                                 std::int64_t ElapsedSeconds) {
    // Byte counts become whole KB by integer division: 5,000,000 bytes shows as 4882.
    std::string text = Downloading + std::string(Name) + " (" + std::to_string(Count / 1024);
    if (Maximum != 0)
        text += " / " + std::to_string(Maximum / 1024);
    // Example: 5,000,000 bytes after 4 seconds gives 4882.8125 / 4 ≈ 1220.7 KB/s. At 0 or 1
    // seconds the rate is 0.
    const double rate = ElapsedSeconds > 1 ? static_cast<double>(Count) / 1024 / ElapsedSeconds : 0;
    return text + " KB; " + FormatFixed(rate, 7, 2, Locale().DecimalSeparator()) + " KB/s)";
}

} // namespace qfo
