#pragma once

#include "model/TextItem.h"

namespace qfo {

// A screen resolution as the page tag sent it, such as "1024x768".
class TResolutionItem : public TTextItem {
public:
    using TTextItem::TTextItem;
};

class TResolutionList : public TTextItemList<TResolutionItem> {
public:
    using TTextItemList::TTextItemList;
};

} // namespace qfo
