#pragma once

#include "model/HashSlots.h"
#include "model/LocationItem.h"
#include "model/SortedObjectList.h"
#include "model/TextArena.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace qfo {

class TBinaryReader;

// Countries, regions or cities, ordered by code in case-sensitive byte order. The texts of the items a list
// makes live in its arena.
class TLocationList : public TSortedObjectList<TLocationItem> {
public:
    using TSortedObjectList<TLocationItem>::TSortedObjectList;

    int Compare(const TLocationItem& a, const TLocationItem& b) const override;
    // Also frees the texts of the items it made.
    void Clear();

    // Adds to the destination every item whose key begins with the prefix, in this list's order: a binary
    // search when Sorted, else a scan.
    void SelectByPrefix(TLocationList& destination, std::string_view prefix) const;

protected:
    // The item's key (its code here) against a text in byte order, and whether the key begins with a text.
    virtual int CompareKeyWith(const TLocationItem& item, std::string_view text) const;
    virtual bool KeyStartsWith(const TLocationItem& item, std::string_view prefix) const;

    // The item of the upper-cased code; make builds a new one from the stored code. Owning lists only.
    TLocationItem* FindOrAddCode(std::string_view code,
                                 const std::function<std::unique_ptr<TLocationItem>(std::string_view)>& make);

    std::unique_ptr<TTextArena> texts_ = std::make_unique<TTextArena>();
};

class TCountryList final : public TLocationList {
public:
    using TLocationList::TLocationList;
    TCountryItem* FindOrAdd(std::string_view code);
    TCountryItem* GetItem(int index) const {
        return static_cast<TCountryItem*>(TLocationList::GetItem(index));
    }
};

class TRegionList final : public TLocationList {
public:
    using TLocationList::TLocationList;
    TRegionItem* FindOrAdd(std::string_view code);
    TRegionItem* GetItem(int index) const { return static_cast<TRegionItem*>(TLocationList::GetItem(index)); }
};

// Cities ordered by region code followed by name, as one text; two cities whose joined texts are equal are
// told apart by their region codes, so different cities never compare equal. The key of SelectByPrefix is
// the same joined text.
class TCityList final : public TLocationList {
public:
    explicit TCityList(TOwnership ownership = TOwnership::Owns);

    int Compare(const TLocationItem& a, const TLocationItem& b) const override;

    // The city with the upper-cased region code and an empty name, made when new. A list that does not own
    // its items keeps the cities it makes itself.
    TCityItem* FindOrAdd(std::string_view regionCode);
    // The city equal to the given one (a city of another list), added when new. Lists that refer only, and
    // that hold no table read by LoadFromStream: a table's cities are its own.
    TCityItem* FindOrAdd(TCityItem* city);
    // A load adds cities for many new clients: between these, FindOrAdd finds through a hash index and
    // appends, and the list is sorted once at the end.
    void BeginBulk();
    void EndBulk();
    // Appends a city with copies of the texts. Owning lists only.
    TCityItem* AddCity(std::string_view regionCode, std::string_view name);
    TCityItem* GetItem(int index) const { return static_cast<TCityItem*>(TLocationList::GetItem(index)); }

    ~TCityList() override;

    // Also frees the cities it made.
    void Clear();
    // Empties the list and appends the cities of the table: a signed 32-bit count, then per city the region
    // code and the name, each a signed 32-bit length and the bytes. False when the table is cut short.
    // Lists that refer only: the table's cities are made in one block of the list's own, not one by one.
    bool LoadFromStream(TBinaryReader& reader);

    // Clears the country and region links of every city of the list and of UnknownCity.
    void ClearLinks();

protected:
    int CompareKeyWith(const TLocationItem& item, std::string_view text) const override;
    bool KeyStartsWith(const TLocationItem& item, std::string_view prefix) const override;

private:
    using TCityKey = std::pair<std::string_view, std::string_view>; // region code, name
    static TCityKey KeyOf(const TCityItem& city) { return {city.RegionCode, city.Code}; }
    static std::size_t HashOf(const TCityKey& key);
    void Index(TCityItem* city);
    TCityItem* Find(const TCityItem& probe) const;
    void Insert(TCityItem* city);

    class TCityBlock;

    std::vector<std::unique_ptr<TCityItem>> made_;
    std::unique_ptr<TCityBlock> table_;
    bool holdsTable_ = false;
    THashSlots<TCityItem> index_;
    bool bulk_ = false;
    bool sortAtEnd_ = false;
};

} // namespace qfo
