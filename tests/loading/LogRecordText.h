#pragma once

#include "loading/parsing/LogDataRec.h"

#include <cstdio>
#include <string>

namespace qfo::test {

// A parsed record as one line: time|client|user|method|stem|query|status|bytes|taken|referrer|agent|cookie,
// where an address client is written as the address and a host client as "host=" and the name.
inline std::string RecordText(const TLogDataRec& r) {
    const DateParts d = DecodeDate(r.Time);
    const TimeParts t = DecodeTime(r.Time);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour,
                  t.minute, t.second);
    const std::string client = r.ClientIsIP ? IPToStr(r.ClientIP) : "host=" + r.ClientHost;
    return std::string(stamp) + "|" + client + "|" + r.UserName + "|" + std::to_string(r.Method) + "|" +
           r.UriStem + "|" + r.UriQuery + "|" + std::to_string(r.Status) + "|" + std::to_string(r.BytesSent) +
           "|" + std::to_string(r.TimeTaken) + "|" + r.Referrer + "|" + r.UserAgent + "|" + r.Cookie;
}

} // namespace qfo::test
