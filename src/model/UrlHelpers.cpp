#include "model/UrlHelpers.h"

#include "model/HexDigit.h"
#include "model/IPAddress.h"
#include "model/TextCompare.h"
#include "platform/WebBrowser.h"

#include <algorithm>
#include <array>

namespace qfo {
namespace {

// The text after the last "." (the whole text when there is none).
std::string_view LastLabel(std::string_view host) {
    const auto dot = host.rfind('.');
    return dot == std::string_view::npos ? host : host.substr(dot + 1);
}

std::string_view DropLastLabel(std::string_view host) {
    return host.substr(0, host.rfind('.'));
}

// The host of a URL's authority (after any scheme): without "user:password@" and without ":port", so that
// "example.com:8080" names the same site as "example.com".
std::string_view AuthorityHost(std::string_view authority) {
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    const auto colon = authority.rfind(':');
    if (colon == std::string_view::npos || authority.find(']', colon) != std::string_view::npos)
        return authority;
    const std::string_view port = authority.substr(colon + 1);
    return !port.empty() && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })
               ? authority.substr(0, colon)
               : authority;
}

constexpr std::string_view WebSearchQuery = "https://duckduckgo.com/?q=";

} // namespace

std::string URLDecode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c != '%') {
            result += c == '+' ? ' ' : c;
            ++i;
            continue;
        }
        const int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
        if (high >= 0 && low >= 0 && (high | low) != 0)
            result += static_cast<char>(high * 16 + low);
        i += 3;
    }
    // Control bytes would break the line-based files that decoded texts are stored in.
    for (char& c : result)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return result;
}

std::string_view ExtractURLRoot(std::string_view url) {
    const auto slashes = url.find("//");
    const std::size_t from = slashes == std::string_view::npos ? 1 : slashes + 2;
    const auto slash = url.find('/', from);
    return slash == std::string_view::npos ? url : url.substr(0, slash + 1);
}

std::string ExtractURLPath(std::string_view url) {
    const auto slash = url.rfind('/');
    return slash == std::string_view::npos ? std::string("/") : std::string(url.substr(0, slash + 1));
}

std::string_view ExtractURLFileExt(std::string_view url) {
    const auto last = url.find_last_of("./");
    if (last == std::string_view::npos || url[last] != '.')
        return {};
    const auto end = url.find_first_of("#?/\\", last + 1);
    return url.substr(last, end == std::string_view::npos ? std::string_view::npos : end - last);
}

std::string ExtractQueryValue(std::string_view url, std::string_view name) {
    const std::string name_ = std::string(name) + "=";
    auto at = url.find("&" + name_);
    if (at == std::string_view::npos)
        at = url.find("?" + name_);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = at + 1 + name_.size();
    const auto end = url.find('&', start);
    return LowerCaseAscii(
        url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string HostToCountryCode(std::string_view host) {
    if (host.find('.') == std::string_view::npos)
        return {};
    const std::string_view code = LastLabel(host);
    return SameText(code, "uk") ? std::string("gb") : std::string(code);
}

std::string GetSiteName(std::string_view url, const TCountryCodeTest& isNamedCountry) {
    std::string_view host = url;
    if (host.starts_with("http://"))
        host.remove_prefix(7);
    else if (host.starts_with("https://"))
        host.remove_prefix(8);
    host = AuthorityHost(host);
    // A trailing dot only marks the name as fully qualified; "www.example.com." is "www.example.com".
    while (host.ends_with('.'))
        host.remove_suffix(1);
    // An address names no site within it: every address is a site of its own.
    if (TIPAddress address; StrToIPv4(host, address))
        return std::string(host);
    if (host.find('.') != std::string_view::npos) {
        if (isNamedCountry(UpperCaseAscii(LastLabel(host)))) {
            host = DropLastLabel(host);
            // Below a country the registries use these labels as their generic endings (bbc.co.uk).
            static constexpr std::array<std::string_view, 9> SecondLevel{"COM", "NET", "GOV", "MIL",   "BIZ",
                                                                         "ORG", "CO",  "AC",  "MIRROR"};
            if (host.find('.') != std::string_view::npos &&
                std::any_of(
                    SecondLevel.begin(), SecondLevel.end(),
                    [label = LastLabel(host)](std::string_view generic) { return SameText(label, generic); }))
                host = DropLastLabel(host);
        } else {
            // Any other last label is a generic ending (com, dev, edu, info...), never the site's name.
            host = DropLastLabel(host);
        }
    }
    // The label after the last "." that has something after it.
    if (host.size() >= 2)
        if (const auto dot = host.substr(0, host.size() - 1).rfind('.'); dot != std::string_view::npos)
            return std::string(host.substr(dot + 1));
    return std::string(host);
}

std::string WebPageAddress(std::string_view address, std::string_view place) {
    std::string result(address);
    result += address.find('?') == std::string_view::npos ? '?' : '&';
    result += "a=quarry&s=";
    result += place;
    return result;
}

void OpenWebPage(std::string_view address, std::string_view place) {
    WebBrowser().Open(WebPageAddress(address, place));
}

std::string WebSearchAddress(std::string_view phrase) {
    // Blanks become "+"; everything else outside the unreserved characters is percent-encoded so that a
    // phrase taken from a log cannot add parameters to the address.
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string result(WebSearchQuery);
    for (const char c : phrase) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ')
            result += '+';
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~')
            result += c;
        else
            result += {'%', Hex[byte >> 4], Hex[byte & 15]};
    }
    return result;
}

void SearchWeb(std::string_view phrase) {
    if (!phrase.empty())
        WebBrowser().Open(WebSearchAddress(phrase));
}

} // namespace qfo
