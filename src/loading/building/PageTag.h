#pragma once

#include <string_view>
#include <vector>

namespace qfo {

// The requests of the page-tagging script: the image carries the visitor's data in its query; the script
// itself is never counted.
constexpr std::string_view TagImageStemText = "/qfo_log/qfo_log.gif";
constexpr std::string_view TagScriptStemText = "/qfo_log/qfo_log.js";

enum class TTagRequest { None, Image, Script };

// What a logged stem requests. With several sites in one log the parser puts the site's name and ":" in
// front of the stem; the tag is recognised behind it.
TTagRequest RecognizeTagRequest(std::string_view stem, bool multipleSites);

// The values of a tag image's query, as they stand (no decoding), each kind in the order of its pieces:
// every one is interned in turn, and the last one is the hit's or session's value.
struct TTagQuery {
    // The query was not empty: the session counts as tagged.
    bool Tagged = false;
    // The page's cookie texts; the script sends a word beginning with "u" when the page has no cookie, and
    // such a value is no visitor ID and is left out.
    std::vector<std::string_view> Cookies;
    std::vector<std::string_view> Paths;
    std::vector<std::string_view> Resolutions;
};

TTagQuery ReadTagQuery(std::string_view query);

} // namespace qfo
