#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qfo {

class TProgressSink;

// "Downloading file: NAME (COUNT / MAX KB; RATE KB/s)" with sizes in whole KB; without " / MAX" when the size
// is unknown (0); the rate counts only when more than one whole second has passed.
std::string DownloadProgressText(std::string_view name, std::int64_t count, std::int64_t max,
                                 std::int64_t elapsedSeconds);

// Shows one file's download on the progress display: Begin when the transfer starts, Work for every report of
// the transfer (returns the cancel request), End when it is over, whatever the outcome.
class TDownloadProgress {
public:
    explicit TDownloadProgress(TProgressSink& sink)
        : sink(sink) {}
    ~TDownloadProgress() { End(); }
    TDownloadProgress(const TDownloadProgress&) = delete;
    TDownloadProgress& operator=(const TDownloadProgress&) = delete;

    void Begin(std::string name, std::int64_t max);
    bool Work(std::int64_t count);
    void End();
    bool Begun() const { return begun; }

private:
    TProgressSink& sink;
    std::string name;
    std::int64_t max = 0;
    std::int64_t startSecond = 0;
    bool begun = false;
};

} // namespace qfo
