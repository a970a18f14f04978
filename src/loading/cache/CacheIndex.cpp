/*
 * Turns cache index lines to and from entries, each a log path, cache file name, log size,
 * version, fingerprint and write time joined by Separator. ReadLogStamp gives a log's size and
 * write time in the entry's form. Format refuses log paths that would break a line.
 */
#include "loading/cache/CacheIndex.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <vector>

namespace qfo {

namespace {

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t cut = line.find(CacheIndexLine::Separator);
        fields.push_back(line.substr(0, cut));
        if (cut == std::string_view::npos)
            return fields;
        line.remove_prefix(cut + CacheIndexLine::Separator.size());
    }
}

// A 64-bit decimal; 0 when the text is not one. Negative sizes cannot match any file.
std::int64_t ReadNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only a whole number counts: "12x", empty text or a 64-bit overflow give 0.
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return value;
}

} // namespace

std::optional<TLogStamp> ReadLogStamp(const std::string& log) {
    // A missing or unreadable log gives nullopt. The write time is nanoseconds since the file
    // clock's epoch.
    std::error_code error;
    TLogStamp stamp;
    stamp.Size = std::filesystem::file_size(log, error);
    if (error)
        return std::nullopt;
    const auto written = std::filesystem::last_write_time(log, error);
    if (error)
        return std::nullopt;
    stamp.WriteTime =
        std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
    return stamp;
}

namespace CacheIndexLine {

bool IsCacheFileName(std::string_view name) {
    // A bare ".cache" fails the length test. With no leading dot, slash, backslash or NUL, the
    // name stays one plain file name.
    return name.size() > 6 && name.ends_with(".cache") && !name.starts_with('.') &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<TParsed> Parse(std::string_view line) {
    if (line.find(Separator) == std::string_view::npos)
        return std::nullopt;
    const std::vector<std::string_view> fields = SplitFields(line);
    // Absent fields read as empty, so size and write time become 0.
    const auto field = [&](std::size_t index) {
        return index < fields.size() ? fields[index] : std::string_view();
    };
    TParsed parsed;
    parsed.Log = field(0);
    parsed.Entry.CacheFile = field(1);
    if (parsed.Log.empty() || !IsCacheFileName(parsed.Entry.CacheFile))
        return std::nullopt;
    parsed.Entry.Log.Size = static_cast<std::uint64_t>(ReadNumber(field(2)));
    // Older files wrote the version with the user's decimal separator.
    const std::string_view version = fields.size() > 3 ? field(3) : VersionText;
    // A line of three fields or fewer counts as current.
    parsed.CurrentVersion = version == VersionText || version == "1,00";
    parsed.Entry.Fingerprint = field(4);
    parsed.Entry.Log.WriteTime = ReadNumber(field(5));
    return parsed;
}

std::optional<std::string> Format(const std::string& log, const TCacheEntry& entry) {
    // CR, LF or NUL would split the line and a separator would shift the fields. The cache name
    // and fingerprint are not checked here.
    if (log.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos ||
        log.find(Separator) != std::string::npos)
        return std::nullopt;
    const std::string size = std::to_string(entry.Log.Size);
    const std::string writeTime = std::to_string(entry.Log.WriteTime);
    std::string line = log;
    for (const std::string_view field :
         {std::string_view(entry.CacheFile), std::string_view(size), VersionText,
          std::string_view(entry.Fingerprint), std::string_view(writeTime)}) {
        line += Separator;
        line += field;
    }
    return line;
}

} // namespace CacheIndexLine

} // namespace qfo
