#include "loading/CacheFileFormat.h"

#include "platform/LittleEndian.h"

#include <cstdint>

namespace qfo::CacheFile {

namespace {

void AppendString(std::string& out, const std::string& text) {
    AppendLittleEndian(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

} // namespace

std::string Header() {
    std::string header;
    header += static_cast<char>(Signature.size());
    header += Signature;
    header += '\0';
    AppendLittleEndian(header, Version);
    return header;
}

void AppendRecord(std::string& out, const TLogDataRec& r) {
    out += RecordMarker;
    AppendLittleEndian(out, r.Time);
    out.append(reinterpret_cast<const char*>(r.ClientIP.Bytes.data()), r.ClientIP.Bytes.size());
    AppendString(out, r.ClientHost);
    out += static_cast<char>(r.ClientIsIP ? 1 : 0);
    AppendString(out, r.UserName);
    out += static_cast<char>(r.Method);
    AppendString(out, r.UriStem);
    AppendString(out, r.UriQuery);
    AppendLittleEndian(out, r.Status);
    AppendLittleEndian(out, std::int32_t{0});
    AppendLittleEndian(out, r.BytesSent);
    AppendLittleEndian(out, std::int32_t{0});
    AppendLittleEndian(out, r.TimeTaken);
    out += '\0';
    AppendLittleEndian(out, std::uint32_t{0});
    AppendString(out, r.UserAgent);
    AppendString(out, r.Cookie);
    AppendString(out, r.Referrer);
}

} // namespace qfo::CacheFile
