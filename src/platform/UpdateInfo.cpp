/*
 * Parses the key=value update page into TUpdateInfo, checks the fields it needs, and compares
 * dotted version numbers. Each line is trimmed, and blank lines and comment lines are skipped. A
 * repeated key overwrites the earlier value. The required fields are checked only after every line
 * is read, so keys may come in any order.
 */
#include "platform/UpdateInfo.h"

#include "platform/UrlParts.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace qfo {
namespace {

bool ParseNumber(std::string_view text, unsigned& number) {
    // Nine digits at most keep the value below 10^9, within a 32-bit unsigned. Signs, blanks and
    // empty text are refused.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return true;
}

// "yyyy-mm-dd".
bool ParseIsoDate(std::string_view text, TDateTime& date) {
    unsigned year = 0, month = 0, day = 0;
    // The fixed length and dash positions demand four, two and two digits, as in 2026-11-30.
    return text.size() == 10 && text[4] == '-' && text[7] == '-' && ParseNumber(text.substr(0, 4), year) &&
           ParseNumber(text.substr(5, 2), month) && ParseNumber(text.substr(8, 2), day) &&
           TryEncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), date);
}

bool IsSha256(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               // Only lower-case hex digits pass, which is why the mxSHA256 value is lowered when
               // it is read.
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Only ASCII letters change, whatever the locale.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

[[noreturn]] void NotValid() {
    throw std::runtime_error("The update information is not valid");
}

} // namespace

std::optional<TVersionNumbers> ParseVersion(std::string_view text) {
    TVersionNumbers numbers{};
    std::size_t count = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        // Reaching four numbers with text left refuses a fifth. An empty part, as in "3..5" or
        // "3.", fails ParseNumber. "3.5" gives {3, 5, 0, 0}.
        if (count == numbers.size() || !ParseNumber(text.substr(0, dot), numbers[count++]))
            return std::nullopt;
        if (dot == std::string_view::npos)
            return numbers;
        text.remove_prefix(dot + 1);
    }
}

TUpdateInfo ParseUpdateInfo(std::string_view page, std::string_view product) {
    TUpdateInfo info;
    while (!page.empty()) {
        const std::size_t end = page.find('\n');
        const std::string_view line = TrimBlanks(page.substr(0, end));
        // A last line without a newline takes the rest of the page, which ends the loop.
        page.remove_prefix(end == std::string_view::npos ? page.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            NotValid();
        const std::string_view key = TrimBlanks(line.substr(0, equals));
        const std::string_view value = TrimBlanks(line.substr(equals + 1));
        if (key == "mxProduct")
            info.Product = value;
        else if (key == "mxVersion")
            info.Version = value;
        else if (key == "mxDate" && !value.empty() && !ParseIsoDate(value, info.Date))
            NotValid();
        else if (key == "mxDownload")
            info.Download = value;
        else if (key == "mxClientSideName")
            info.ClientSideName = value;
        else if (key == "mxSHA256")
            info.Sha256 = Lower(value);
    }
    // The product name must match exactly, with no case folding.
    if (info.Product != product || !ParseVersion(info.Version) || !info.Download.starts_with("https://") ||
        !IsSha256(info.Sha256))
        NotValid();
    if (info.ClientSideName.empty()) {
        const std::string_view address =
            std::string_view(info.Download).substr(0, info.Download.find_first_of("?#"));
        info.ClientSideName = address.substr(address.rfind('/') + 1);
    }
    return info;
}

bool IsNewerVersion(const TUpdateInfo& info, std::string_view runningVersion) {
    const auto offered = ParseVersion(info.Version);
    const auto running = ParseVersion(runningVersion);
    return offered && running && *offered > *running;
}

std::string UpdateInfoAddress(std::string_view address, std::string_view version) {
    // An address that already has a query gets "&ver=", any other gets "?ver="; the version is
    // appended as given.
    const char separator = address.find('?') == std::string_view::npos ? '?' : '&';
    return std::string(address) + separator + "ver=" + std::string(version);
}

} // namespace qfo
