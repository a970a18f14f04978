#pragma once

#include "model/IPAddress.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qfo {

// Request method codes; every other method, a missing method and a malformed request are MethodOther.
enum TMethodCode : std::uint8_t {
    MethodGet = 0,
    MethodHead = 1,
    MethodPost = 2,
    MethodPut = 3,
    MethodDelete = 4,
    MethodTrace = 5,
    MethodOptions = 6,
    MethodConnect = 7,
    MethodPatch = 8,
    MethodOther = 9,
};

// One parsed log line. The cache of parsed logs stores the fields in this order, so keep it. TText is
// std::string for a record that owns its texts, std::string_view for one replayed from a cache, whose texts
// stay in the cache's bytes.
template <class TText>
struct TLogRecordOf {
    TDateTime Time = 0; // UTC where the line carries a zone, plus the project's time correction
    TIPAddress ClientIP;
    TText ClientHost; // only when ClientIsIP is false
    bool ClientIsIP = false;
    TText UserName;
    std::uint8_t Method = MethodOther;
    TText UriStem;
    TText UriQuery; // without "?"
    std::int32_t Status = 0;
    std::int32_t Reserved1 = 0;
    std::int64_t BytesSent = 0; // never negative; 0 when not logged
    std::int32_t Reserved2 = 0;
    std::int32_t TimeTaken = 0; // milliseconds
    std::uint8_t Reserved3 = 0;
    TText Reserved4;
    TText UserAgent;
    TText Cookie; // "-" when not logged
    TText Referrer;

    // The same record with texts of another kind.
    template <class TOther>
    TLogRecordOf<TOther> As() const {
        return {Time,
                ClientIP,
                TOther(ClientHost),
                ClientIsIP,
                TOther(UserName),
                Method,
                TOther(UriStem),
                TOther(UriQuery),
                Status,
                Reserved1,
                BytesSent,
                Reserved2,
                TimeTaken,
                Reserved3,
                TOther(Reserved4),
                TOther(UserAgent),
                TOther(Cookie),
                TOther(Referrer)};
    }
};

using TLogDataRec = TLogRecordOf<std::string>;
using TLogRecordView = TLogRecordOf<std::string_view>;

} // namespace qfo
