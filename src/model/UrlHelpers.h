#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qfo {

// "+" becomes a blank, then "%" with two hexadecimal digits becomes that byte (nothing for %00 or a bad
// sequence; the "%" and the two characters after it are consumed either way). Control bytes become blanks.
std::string URLDecode(std::string_view text);

// The URL up to and including the first "/" after "//"; the whole URL when there is none.
std::string_view ExtractURLRoot(std::string_view url);
// The URL up to and including its last "/"; "/" when it has none.
std::string ExtractURLPath(std::string_view url);
// The extension of the last name: from its "." up to a "#", "?", "/" or "\"; empty when there is none.
std::string_view ExtractURLFileExt(std::string_view url);
// The value of "&name=" (else "?name="), lower-cased; empty when neither is there.
std::string ExtractQueryValue(std::string_view url, std::string_view name);

// The last label of a host name, "uk" given as "gb"; empty without a ".".
std::string HostToCountryCode(std::string_view host);

// Whether an upper-case country code has a name in the country list.
using TCountryCodeTest = std::function<bool(std::string_view code)>;
// The name label of a site: without scheme, path and generic ending; after a country label also without a
// generic second-level label (co, com, org...). An IPv4 address is its own name.
std::string GetSiteName(std::string_view url, const TCountryCodeTest& isNamedCountry);

// The product web page for a place in the program: the address with "a=quarry&s=" and the place appended.
std::string WebPageAddress(std::string_view address, std::string_view place);
void OpenWebPage(std::string_view address, std::string_view place);
// Opens a web search for the phrase (nothing for an empty phrase).
std::string WebSearchAddress(std::string_view phrase);
void SearchWeb(std::string_view phrase);

} // namespace qfo
