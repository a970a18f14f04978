#pragma once

#include "model/TextItem.h"

#include <string_view>
#include <vector>

namespace qfo {

// One piece of a query between "&" separators.
class TCsUriQueryPartItem : public TTextItem {
public:
    using TTextItem::TTextItem;
};

class TCsUriQueryPartList : public TTextItemList<TCsUriQueryPartItem> {
public:
    using TTextItemList::TTextItemList;
};

// A query text without "?". The item with the empty text stands for hits without a query.
class TCsUriQueryItem : public TTextItem {
public:
    using TTextItem::TTextItem;

    // Cuts the text at "&" ("&amp;" counting as one separator) and interns the pieces into the model's part
    // list. Run once, for a new query with text.
    void SplitParts(TCsUriQueryPartList& partList);
    // True when any item of the list is one of this query's parts.
    bool ContainsAnyPart(const TCsUriQueryPartList& list) const;

    // The parts in text order of the part list, each as often as it occurs in the query. A plain array keeps
    // a query small; the parts belong to the model's part list.
    std::vector<TCsUriQueryPartItem*> Parts;
};

class TCsUriQueryList : public TTextItemList<TCsUriQueryItem> {
public:
    using TTextItemList::TTextItemList;
};

// The pieces of a query as SplitParts cuts them (also used for page-tag queries).
std::vector<std::string_view> SplitQueryPieces(std::string_view query);

} // namespace qfo
