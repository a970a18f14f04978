#pragma once

#include <optional>
#include <string_view>

namespace qfo {

// The requests of the page-tagging script: the image carries the visitor's data in its query; the script
// itself is never counted.
constexpr std::string_view TagImageStemText = "/qfo_log/qfo_log.gif";
constexpr std::string_view TagScriptStemText = "/qfo_log/qfo_log.js";

enum class TTagRequest { None, Image, Script };

// What a logged stem requests. With several sites in one log the parser puts the site's name and ":" in
// front of the stem; the tag is recognised behind it.
TTagRequest RecognizeTagRequest(std::string_view stem, bool multipleSites);

// The values of a tag image's query, as they stand (no decoding); each absent when no piece carries it, the
// last piece winning when several do.
struct TTagQuery {
    // The query was not empty: the session counts as tagged.
    bool Tagged = false;
    // The page's cookie text; the script sends a word beginning with "u" when the page has no cookie, and
    // such a value is no visitor ID.
    std::optional<std::string_view> Cookie;
    std::optional<std::string_view> Path;
    std::optional<std::string_view> Resolution;
};

TTagQuery ReadTagQuery(std::string_view query);

} // namespace qfo
