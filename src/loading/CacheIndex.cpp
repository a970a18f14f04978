/*
 * Reads and writes the lines of the cache index, whose fields are separated by "|||". Parsing
 * rejects a line without a log name or without a plain ".cache" file name, and fills defaults for
 * missing trailing fields. Formatting rejects log names that could not be read back as one line
 * and always writes the current version text.
 */
#include "loading/CacheIndex.h"

#include <charconv>
#include <vector>

namespace qfo::CacheIndexLine {

namespace {

// Keeps empty fields: "a||||||" gives "a", "" and "", and the last field runs to the end of the
// line.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t cut = line.find(Separator);
        fields.push_back(line.substr(0, cut));
        if (cut == std::string_view::npos)
            return fields;
        line.remove_prefix(cut + Separator.size());
    }
}

// A 64-bit decimal; 0 when the text is not one. Negative sizes cannot match any file.
std::uint64_t ReadSize(std::string_view text) {
    // Parsed as signed, so "-1" becomes 2^64 - 1 after the cast; a number past the signed range,
    // or one followed by trailing text, reads as 0.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return static_cast<std::uint64_t>(value);
}

} // namespace

bool IsCacheFileName(std::string_view name) {
    // The length check rejects ".cache" itself, and refusing slashes, backslashes and NUL keeps
    // the name directly inside the cache folder.
    return name.size() > 6 && name.ends_with(".cache") && !name.starts_with('.') &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<TParsed> Parse(std::string_view line) {
    // Checked before splitting, because a line without the separator would otherwise become a
    // single field.
    if (line.find(Separator) == std::string_view::npos)
        return std::nullopt;
    const std::vector<std::string_view> fields = SplitFields(line);
    const auto field = [&](std::size_t index) {
        return index < fields.size() ? fields[index] : std::string_view();
    };
    TParsed parsed;
    parsed.Log = field(0);
    parsed.Entry.CacheFile = field(1);
    if (parsed.Log.empty() || !IsCacheFileName(parsed.Entry.CacheFile))
        return std::nullopt;
    parsed.Entry.LogSize = ReadSize(field(2));
    // Older files wrote the version with the user's decimal separator.
    const std::string_view version = fields.size() > 3 ? field(3) : VersionText;
    parsed.CurrentVersion = version == VersionText || version == "1,00";
    parsed.Entry.Fingerprint = field(4);
    return parsed;
}

std::optional<std::string> Format(const std::string& log, const TCacheEntry& entry) {
    // A line break or NUL would split the line, and a separator inside the log name would shift
    // every field when the line is parsed.
    if (log.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos ||
        log.find(Separator) != std::string::npos)
        return std::nullopt;
    const std::string size = std::to_string(entry.LogSize);
    std::string line = log;
    for (const std::string_view field : {std::string_view(entry.CacheFile), std::string_view(size),
                                         VersionText, std::string_view(entry.Fingerprint)}) {
        line += Separator;
        line += field;
    }
    return line;
}

} // namespace qfo::CacheIndexLine
