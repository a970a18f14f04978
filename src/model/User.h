#pragma once

#include "model/TextItem.h"

#include <string_view>

namespace qfo {

// The user of hits without an authenticated user.
constexpr std::string_view NoUserText = "-";

// An authenticated user name as logged.
class TUserItem : public TTextItem {
public:
    using TTextItem::TTextItem;
};

class TUserList : public TTextItemList<TUserItem> {
public:
    using TTextItemList::TTextItemList;
};

} // namespace qfo
