#pragma once

#include "model/InterningList.h"
#include "model/TextCompare.h"
#include "model/TextHash.h"

#include <memory>
#include <string_view>

namespace qfo {

// An interned value that is one text. The text is never changed after creation. It is a view: the bytes
// live in the owning list's arena (or are a literal), so an item is two words plus its subclass's fields.
class TTextItem {
public:
    explicit TTextItem(std::string_view text)
        : Text(text) {}

    // MatchesWildcards (Text, filter).
    bool MatchesMaskList(std::string_view filter) const;

    const std::string_view Text;
};

// Interning by text in case-sensitive byte order.
template <class Item>
struct TTextKey {
    using Key = std::string_view;
    static Key KeyOf(const Item& item) { return item.Text; }
    static int CompareKeys(Key a, Key b) { return CompareBytes(a, b); }
    // Texts of different lengths differ without a look at their bytes; many agents and referrers share long
    // beginnings.
    static bool SameKeys(Key a, Key b) { return a == b; }
    static std::size_t Hash(Key key) { return HashText(key); }
    static std::unique_ptr<Item> Make(Key key, TTextArena& texts) {
        return std::make_unique<Item>(texts.Store(key));
    }
};

// The base of the lists of text items: declare `class TRefererList : public TTextItemList<TRefererItem>`.
template <class Item>
class TTextItemList : public TInterningList<Item, TTextKey<Item>> {
public:
    using TInterningList<Item, TTextKey<Item>>::TInterningList;
};

} // namespace qfo
