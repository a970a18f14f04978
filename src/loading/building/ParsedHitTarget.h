#pragma once

#include "loading/parsing/LogDataRec.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace qfo {

// The hit builder as the loader feeds it: parsed records in reading order, each file's stem prefix before
// its records.
class TParsedHitTarget {
public:
    virtual ~TParsedHitTarget() = default;
    // "/" and the location's prefix, or empty; put in front of the stems of the records that follow.
    virtual void SetStemPrefix(std::string_view prefix) = 0;
    // One record of the project's site; the project's filters, rewrites and prefix decide what it adds.
    virtual void AddParsedHit(const TLogDataRec& record) = 0;
    // Records in reading order, as if one by one. They stay as they are until the FlushHits after next, or
    // FinishHits, has returned.
    virtual void AddParsedHits(std::span<const TLogDataRec> records) {
        for (const TLogDataRec& record : records)
            AddParsedHit(record);
    }
    // The same for records replayed from a cache, whose texts stay as long in the cache's bytes.
    virtual void AddParsedHits(std::span<const TLogRecordView> records) {
        for (const TLogRecordView& record : records)
            AddParsedHit(record.As<std::string>());
    }
    // Goes on with the hits of the records added so far.
    virtual void FlushHits() {}
    // Completes every hit.
    virtual void FinishHits() {}
    // Hits in the model so far, for the progress text.
    virtual std::int64_t HitCount() const = 0;
};

} // namespace qfo
