#pragma once

#include "model/IPAddress.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>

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

// One parsed log line. The cache of parsed logs stores the fields in this order, so keep it.
struct TLogDataRec {
    TDateTime Time = 0; // UTC where the line carries a zone, plus the project's time correction
    TIPAddress ClientIP;
    std::string ClientHost; // only when ClientIsIP is false
    bool ClientIsIP = false;
    std::string UserName;
    std::uint8_t Method = MethodOther;
    std::string UriStem;
    std::string UriQuery; // without "?"
    std::int32_t Status = 0;
    std::int32_t Reserved1 = 0;
    std::int64_t BytesSent = 0; // never negative; 0 when not logged
    std::int32_t Reserved2 = 0;
    std::int32_t TimeTaken = 0; // milliseconds
    std::uint8_t Reserved3 = 0;
    std::string Reserved4;
    std::string UserAgent;
    std::string Cookie; // "-" when not logged
    std::string Referrer;
};

} // namespace qfo
