#pragma once

#include "model/IPAddress.h"
#include "model/ItemRef.h"
#include "model/SessionRef.h"
#include "platform/DateTime.h"

#include <cstdint>

namespace qfo {

class TCsUriStemItem;
class TCsUriQueryItem;
class TCsUserAgentItem;
class TQuarryModel;
class TRefererItem;
class TSessionItem;
class TUserItem;

// One accepted log line. A hit owns nothing: every reference points into a list of the model, and the
// model's hit list keeps the hits in an arena. Hits are plain data, created zeroed and filled by the
// builder, so that millions of them cost no constructor, destructor or heap block each. Item and session
// references are 32 bits (ItemRef.h, SessionRef.h) to keep a hit at 48 bytes, and the tag path, which only
// page-tag hits have, is kept by the hit store beside the hits.
struct TLogItem {
    TSessionRef TimedSession;  // its session in the time-out set
    TSessionRef ClientSession; // its session in the client set
    TDateTime Time = 0;        // after the project's time correction
    TItemRef<TCsUriStemItem> Stem;
    TItemRef<TCsUriQueryItem> Query; // the empty query when the line had none, and for page-tag hits
    TItemRef<TUserItem> User;
    TItemRef<TCsUserAgentItem> CsUserAgent;
    TItemRef<TRefererItem> Referer; // the "[ Unknown ]" referrer when the line had none
    std::uint32_t Bytes = 0;        // bytes sent, or LargeBytes: see GetBytes
    std::int32_t TimeTaken = 0;     // milliseconds, 0 when not logged
    std::uint16_t Status = 0;
    std::uint8_t Sequence = 0; // reading-order number, wrapping from 255 to 0
    std::uint8_t Method = 0;

    // TimedSession while the model's current session set is its time-out set (also while the sets are not
    // chosen yet), else ClientSession.
    TSessionItem* GetSession(const TQuarryModel& model) const;
    // Time minus the start of GetSession (days).
    TDateTime GetTimeInSession(const TQuarryModel& model) const;
    // The address of the client of TimedSession.
    const TIPAddress& GetIP() const;
    // Bytes sent. A count that needs more than 32 bits is kept by the hit store beside the hits, so that the
    // hit stays small and downloads of 4 GiB and more are counted exactly.
    std::uint64_t GetBytes() const { return Bytes == LargeBytes ? GetLargeBytes() : Bytes; }
    void SetBytes(std::uint64_t bytes) {
        if (bytes < LargeBytes && Bytes != LargeBytes)
            Bytes = static_cast<std::uint32_t>(bytes);
        else
            SetLargeBytes(bytes);
    }
    static constexpr std::uint32_t LargeBytes = 0xFFFFFFFF;
    // Page-tag hits only: the stem of their "path=" value (nil for every other hit). Kept by the hit store.
    TCsUriStemItem* GetTagPath() const;
    void SetTagPath(TCsUriStemItem* stem) const;

private:
    std::uint64_t GetLargeBytes() const;
    void SetLargeBytes(std::uint64_t bytes);
};

} // namespace qfo
