/*
 * Small, stateless string helpers for URLs: finding a URL's root, taking credentials out of its
 * authority, percent-encoding and decoding, and trimming blanks. SplitUrlCredentials decodes the
 * user name and password it removes with the local PercentDecode.
 */
#include "platform/UrlParts.h"

#include <cctype>

namespace qfo {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lc >= 'a' && lc <= 'f' ? lc - 'a' + 10 : -1;
}

// A '%' followed by two hex digits becomes one byte, so "a%2Fb" gives "a/b". A '%' without two hex
// digits after it, as in "50%" or "%zz", is copied unchanged.
std::string PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::string ExtractURLRoot(std::string_view url) {
    const auto slashes = url.find("//");
    const std::size_t from = slashes == std::string_view::npos ? 1 : slashes + 2;
    const auto slash = from <= url.size() ? url.find('/', from) : std::string_view::npos;
    return std::string(slash == std::string_view::npos ? url : url.substr(0, slash + 1));
}

TUrlCredentials SplitUrlCredentials(std::string_view url) {
    TUrlCredentials result{std::string(url), {}, {}, false};
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return result;
    }
    const std::size_t start = scheme + 3;
    const auto end = url.find_first_of("/?#", start);
    const std::string_view authority =
        url.substr(start, end == std::string_view::npos ? url.npos : end - start);
    // The last '@' ends the user info, so an '@' inside the password stays part of it.
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) {
        return result;
    }
    const std::string_view userInfo = authority.substr(0, at);
    // Only the first ':' splits, so the password may contain ':'.
    const auto colon = userInfo.find(':');
    result.Username = PercentDecode(userInfo.substr(0, colon));
    if (colon != std::string_view::npos) {
        result.Password = PercentDecode(userInfo.substr(colon + 1));
    }
    result.Url = std::string(url.substr(0, start)) + std::string(url.substr(start + at + 1));
    result.HadCredentials = true;
    return result;
}

std::string PercentEncode(std::string_view text, bool keepSlashes) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || (keepSlashes && c == '/')) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    // Every byte up to and including the space counts as blank; the unsigned cast keeps bytes
    // above 0x7F.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') {
        --end;
    }
    return text.substr(begin, end - begin);
}

} // namespace qfo
