#pragma once

#include "model/TextItem.h"

#include <string_view>

namespace qfo {

// The visitor ID of sessions without one.
constexpr std::string_view NoVisitorIDText = "-";
// The cookie value that carries the visitor ID.
constexpr std::string_view VisitorIDCookieMarker = "nci/cirw_ml=";

class TVisitorIDItem : public TTextItem {
public:
    using TTextItem::TTextItem;
};

class TVisitorIDList : public TTextItemList<TVisitorIDItem> {
public:
    using TTextItemList::TTextItemList;

    // The visitor ID of a cookie text, interned: the value after the marker up to ";" or the end; "-" when
    // the cookie has no marker or an empty value.
    TVisitorIDItem* FindOrAddFromCookie(std::string_view cookie);
};

std::string_view VisitorIDFromCookie(std::string_view cookie);

} // namespace qfo
