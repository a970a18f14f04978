/*
 * Recognises the tagging script's requests by their stem, and splits a tag image's query into its
 * cookie, path and resolution values.
 */
#include "loading/building/PageTag.h"

#include "model/CsUriQuery.h"

namespace qfo {

TTagRequest RecognizeTagRequest(std::string_view stem, bool multipleSites) {
    if (multipleSites) {
        const std::size_t colon = stem.find(':');
        // The colon counts as the site separator only when no "/" comes before it (find returns
        // npos, larger than any colon, when there is none): "a.com:/qfo_log/qfo_log.gif" becomes
        // "/qfo_log/qfo_log.gif".
        if (colon != std::string_view::npos && stem.find('/') > colon)
            stem.remove_prefix(colon + 1);
    }
    if (stem == TagImageStemText)
        return TTagRequest::Image;
    if (stem == TagScriptStemText)
        return TTagRequest::Script;
    return TTagRequest::None;
}

TTagQuery ReadTagQuery(std::string_view query) {
    TTagQuery tag;
    if (query.empty())
        return tag;
    // Any non-empty query marks the hit as tagged, even one with no known piece.
    tag.Tagged = true;
    for (const std::string_view piece : SplitQueryPieces(query)) {
        if (piece.starts_with("uid=")) {
            const std::string_view value = piece.substr(4);
            // A value beginning with "u" means the page had no cookie.
            if (!value.starts_with('u'))
                tag.Cookies.push_back(value);
        } else if (piece.starts_with("path=")) {
            tag.Paths.push_back(piece.substr(5));
        } else if (piece.starts_with("res=")) {
            tag.Resolutions.push_back(piece.substr(4));
        }
    }
    return tag;
}

} // namespace qfo
