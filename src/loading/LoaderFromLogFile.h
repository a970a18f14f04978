#pragma once

#include "loading/LoadOptions.h"
#include "loading/building/OwnHosts.h"
#include "loading/building/ParsedHitTarget.h"
#include "loading/reading/FileReader.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qfo {

class TParseProblemRecorder;
class TProgressSink;

// Runs on the loading thread at every progress step of a load, once the step is reported: a test holds a
// load there to act on it while it reads. None by default.
using TLoadStepHook = void (*)();
void SetLoadStepHook(TLoadStepHook hook);

// Runs one load: replays the logs whose cache is still good, reads the others through the reader thread,
// parses their lines (on several threads when the options say so) and hands the records to the builder in
// reading order, so that hits, parse problems and every first-seen order are those of a plain
// line-by-line load. Each log read to its end gets a fresh cache and its known-file record.
class TLoaderFromLogFile {
public:
    // Fills the shared own-host list.
    TLoaderFromLogFile(TParsedHitTarget& builder, TLoadOptions options);

    // files: the logs to load, each with its location's prefix; the replayed ones leave the list (a log
    // whose cache turns out damaged comes back at its end). stepKB: kilobytes between progress steps.
    // bytesRead: the caller's count of bytes, starting at 0. Raises EAbort, after the closing step, when
    // the progress's cancel request stops the load; what was read so far stays. The load runs on the
    // calling thread; its messages and questions go through the progress, which may show them elsewhere.
    void Load(std::vector<TFileToRead>& files, std::int64_t stepKB, TProgressSink& progress,
              TParseProblemRecorder& problems, std::int64_t& bytesRead);

    // The span of the lines parsed from the current (last) file; 9999-12-31 and 0100-01-01 before any.
    TDateTime GetFirstHitTime() const { return firstHit_; }
    TDateTime GetLastHitTime() const { return lastHit_; }

    // The fingerprint the caches of this load are written and found with.
    std::string CacheFingerprint() const;

private:
    friend class TLoadRun;

    void ResetHitSpan();

    TParsedHitTarget& builder_;
    const TLoadOptions options_;
    const TOwnHosts ownHosts_;
    TDateTime firstHit_ = 0;
    TDateTime lastHit_ = 0;
};

} // namespace qfo
