/*
 * Extracts the visitor ID that follows a marker in a cookie text and interns it. The views that
 * are returned point into the cookie or into the "-" constant.
 */
#include "model/VisitorID.h"

namespace qfo {

std::string_view VisitorIDFromCookie(std::string_view cookie) {
    const auto marker = cookie.find(VisitorIDCookieMarker);
    if (marker == std::string_view::npos)
        return NoVisitorIDText;
    std::string_view id = cookie.substr(marker + VisitorIDCookieMarker.size());
    // The ID runs to the next ';', or to the end of the cookie when there is none.
    id = id.substr(0, id.find(';'));
    return id.empty() ? NoVisitorIDText : id;
}

TVisitorIDItem* TVisitorIDList::FindOrAddFromCookie(std::string_view cookie) {
    return FindOrAddKey(VisitorIDFromCookie(cookie));
}

} // namespace qfo
