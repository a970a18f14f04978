/*
 * Turns one file's download progress into captions for a progress sink. Begin opens a cancellable
 * download display and notes the start second. Each Work call builds the text with the size so far
 * and the rate, then returns whether the user asked to cancel. End closes the display only once,
 * so an explicit End followed by the destructor is harmless.
 */
#include "platform/DownloadProgress.h"

#include "platform/ProgressSink.h"

#include <chrono>
#include <cstdio>

namespace qfo {
namespace {

std::int64_t TickSecond() {
    using namespace std::chrono;
    // Whole seconds of a steady clock, so elapsed time is a difference of truncated seconds and is
    // not changed by clock adjustments.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() / 1000;
}

std::string DownloadCaption(std::string_view name) {
    return "Downloading file: " + std::string(name);
}

} // namespace

std::string DownloadProgressText(std::string_view name, std::int64_t count, std::int64_t max,
                                 std::int64_t elapsedSeconds) {
    std::string text = DownloadCaption(name) + " (" + std::to_string(count / 1024);
    text += max != 0 ? " / " + std::to_string(max / 1024) + " KB" : std::string(" KB");
    // For example, count 2048000, max 4096000 and 4 seconds give "(2000 / 4000 KB; 500.00 KB/s)".
    const double rate = elapsedSeconds > 1 ? static_cast<double>(count) / 1024.0 / elapsedSeconds : 0.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", rate);
    return text + "; " + buffer + " KB/s)";
}

void TDownloadProgress::Begin(std::string fileName, std::int64_t maximum) {
    name = std::move(fileName);
    max = maximum;
    begun = true;
    sink.BeginProgress(max, 1, TProgressAnimation::Download, DownloadCaption(name), true, true);
    startSecond = TickSecond();
}

bool TDownloadProgress::Work(std::int64_t count) {
    if (!begun) {
        // Before Begin, no display is open, so Work only keeps the interface responsive and passes
        // on a cancel request.
        sink.ProcessEvents();
        return sink.CancelRequested();
    }
    return sink.ReportProgress(DownloadProgressText(name, count, max, TickSecond() - startSecond), count);
}

void TDownloadProgress::End() {
    if (begun) {
        begun = false;
        sink.EndProgress();
    }
}

} // namespace qfo
