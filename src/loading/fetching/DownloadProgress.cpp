#include "loading/fetching/DownloadProgress.h"

#include "model/NumberFormat.h"
#include "platform/Locale.h"

namespace qfo {
namespace {

const std::string Downloading = "Downloading file: ";

} // namespace

TDownloadProgress::TDownloadProgress(TProgressSink& progress)
    : FProgress(progress) {}

TDownloadProgress::~TDownloadProgress() {
    HTTPWorkEnd();
}

void TDownloadProgress::HTTPWorkBegin(std::string_view Name, std::int64_t Maximum) {
    FName = Name;
    FMaximum = Maximum;
    FBegun = true;
    FProgress.BeginProgress(Maximum, 1, TProgressAnimation::Download, Downloading + FName, true, true);
}

bool TDownloadProgress::HTTPWork(std::int64_t Count) {
    if (FBegun)
        FProgress.ReportProgress(DownloadProgressText(FName, Count, FMaximum, FProgress.SecondsSinceBegin()),
                                 Count);
    FProgress.ProcessEvents();
    return FProgress.CancelRequested();
}

void TDownloadProgress::HTTPWorkEnd() {
    if (FBegun) {
        FBegun = false;
        FProgress.EndProgress();
    }
}

std::string DownloadProgressText(std::string_view Name, std::int64_t Count, std::int64_t Maximum,
                                 std::int64_t ElapsedSeconds) {
    std::string text = Downloading + std::string(Name) + " (" + std::to_string(Count / 1024);
    if (Maximum != 0)
        text += " / " + std::to_string(Maximum / 1024);
    const double rate = ElapsedSeconds > 1 ? static_cast<double>(Count) / 1024 / ElapsedSeconds : 0;
    return text + " KB; " + FormatFixed(rate, 7, 2, Locale().DecimalSeparator()) + " KB/s)";
}

} // namespace qfo
