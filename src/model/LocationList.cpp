/*
 * Keeps lists of location items ordered by the bytes of their codes, which are copied into a
 * per-list text arena that Clear replaces. Countries and regions are found or made by upper-case
 * code through FindOrAddCode. Cities are keyed by region code followed by name; a city list may
 * own its cities, borrow another list's, or hold a block loaded from a binary table. During a bulk
 * fill a hash index answers Find, and EndBulk sorts once; ClearLinks empties each city's
 * per-analysis links.
 */
#include "model/LocationList.h"

#include "model/BinaryData.h"
#include "model/CountryIPRangeList.h"
#include "model/TextCompare.h"
#include "model/TextHash.h"
#include "platform/FreeMemory.h"
#include "platform/ParallelSort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace qfo {
namespace {

// Byte order of a1 + a2 against b1 + b2, without joining them.
int CompareJoined(std::string_view a1, std::string_view a2, std::string_view b1, std::string_view b2) {
    std::size_t i = 0;
    std::size_t j = 0;
    const std::size_t lengthA = a1.size() + a2.size();
    const std::size_t lengthB = b1.size() + b2.size();
    // Walks both joined strings byte by byte as unsigned values; when one runs out first, the
    // shorter sorts first, so "A"+"B" is below "A"+"BC".
    while (i < lengthA && j < lengthB) {
        const auto a = static_cast<unsigned char>(i < a1.size() ? a1[i] : a2[i - a1.size()]);
        const auto b = static_cast<unsigned char>(j < b1.size() ? b1[j] : b2[j - b1.size()]);
        if (a != b)
            return a < b ? -1 : 1;
        ++i;
        ++j;
    }
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

const TCityItem& AsCity(const TLocationItem& item) {
    return static_cast<const TCityItem&>(item);
}

// The first bytes of a city's key (region code, then name) as numbers that order as the bytes do, zeros
// past its end: two cities that differ there are ordered by them alone.
struct TLeadingKey {
    std::array<std::uint64_t, 2> Bytes{};
    TLocationItem* City = nullptr;
};

TLeadingKey LeadingKeyOf(TLocationItem* item) {
    const TCityItem& city = AsCity(*item);
    std::array<unsigned char, 16> bytes{};
    // The region bytes come first and the name fills what is left of the 16, so region "DE12"
    // leaves 12 bytes for the name.
    const std::string_view region = city.RegionCode.substr(0, bytes.size());
    const std::string_view name = city.Code.substr(0, bytes.size() - region.size());
    std::copy(region.begin(), region.end(), bytes.begin());
    std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(region.size()));
    TLeadingKey key;
    key.City = item;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        key.Bytes[i / 8] = key.Bytes[i / 8] << 8 | bytes[i];
    return key;
}

} // namespace

int TLocationList::Compare(const TLocationItem& a, const TLocationItem& b) const {
    return CompareBytes(a.Code, b.Code);
}

void TLocationList::Clear() {
    TSortedObjectList<TLocationItem>::Clear();
    texts_ = std::make_unique<TTextArena>();
}

int TLocationList::CompareKeyWith(const TLocationItem& item, std::string_view text) const {
    return CompareBytes(item.Code, text);
}

bool TLocationList::KeyStartsWith(const TLocationItem& item, std::string_view prefix) const {
    return item.Code.starts_with(prefix);
}

void TLocationList::SelectByPrefix(TLocationList& destination, std::string_view prefix) const {
    const auto& items = ConstPointers();
    std::size_t first = 0;
    if (Sorted()) {
        // The items whose key begins with the prefix are together, from the first key not below it.
        std::size_t count = items.size();
        // A lower-bound search. Example: with keys "AT", "DE", "DE12", "FR" and prefix "DE", first
        // becomes 1; the loop below then adds "DE" and "DE12" and stops at "FR".
        while (count > 0) {
            const std::size_t half = count / 2;
            if (CompareKeyWith(*items[first + half], prefix) < 0) {
                first += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
    }
    for (std::size_t i = first; i < items.size(); ++i) {
        if (KeyStartsWith(*items[i], prefix))
            destination.Add(items[i]);
        else if (Sorted())
            break;
    }
}

TLocationItem*
TLocationList::FindOrAddCode(std::string_view code,
                             const std::function<std::unique_ptr<TLocationItem>(std::string_view)>& make) {
    if (!OwnsObjects())
        throw std::logic_error("only an owning list makes items");
    // Codes are stored upper-cased, so "de" and "DE" find the same item.
    const std::string upper = UpperCaseAscii(code);
    if (Sorted()) {
        const int position = FindPositionWith(
            [&](const TLocationItem& item) { return CompareBytes(item.Code, upper); }, 0, Count() - 1);
        if (position < Count() && ConstPointers()[position]->Code == upper)
            return ConstPointers()[position];
        // The maker receives the arena copy of the upper-case text, so the item's view lasts
        // longer than the temporary string.
        auto item = make(texts_->Store(upper));
        InsertPointerAt(position, item.get());
        return item.release();
    }
    for (TLocationItem* item : ConstPointers())
        if (item->Code == upper)
            return item;
    auto item = make(texts_->Store(upper));
    Pointers().push_back(item.get());
    return item.release();
}

TCountryItem* TCountryList::FindOrAdd(std::string_view code) {
    return static_cast<TCountryItem*>(
        FindOrAddCode(code, [](std::string_view stored) { return std::make_unique<TCountryItem>(stored); }));
}

TRegionItem* TRegionList::FindOrAdd(std::string_view code) {
    return static_cast<TRegionItem*>(
        FindOrAddCode(code, [](std::string_view stored) { return std::make_unique<TRegionItem>(stored); }));
}

int TCityList::Compare(const TLocationItem& a, const TLocationItem& b) const {
    const TCityItem& cityA = AsCity(a);
    const TCityItem& cityB = AsCity(b);
    // Region and name are first compared as one string. When they join to the same bytes, as
    // "DE1"+"2x" and "DE12"+"x" do, the region decides and "DE1" comes first, so different cities
    // never compare equal.
    const int joined = CompareJoined(cityA.RegionCode, cityA.Code, cityB.RegionCode, cityB.Code);
    return joined != 0 ? joined : CompareBytes(cityA.RegionCode, cityB.RegionCode);
}

int TCityList::CompareKeyWith(const TLocationItem& item, std::string_view text) const {
    return CompareJoined(AsCity(item).RegionCode, item.Code, text, {});
}

bool TCityList::KeyStartsWith(const TLocationItem& item, std::string_view prefix) const {
    const std::string_view regionCode = AsCity(item).RegionCode;
    // A prefix no longer than the region code is matched against the region alone; a longer one
    // must contain the whole region and go on into the name, so "DE12B" matches region "DE12" with
    // name "Berlin".
    if (prefix.size() <= regionCode.size())
        return regionCode.starts_with(prefix);
    return prefix.starts_with(regionCode) && item.Code.starts_with(prefix.substr(regionCode.size()));
}

std::size_t TCityList::HashOf(const TCityKey& key) {
    return HashText(key.first) * 31 + HashText(key.second);
}

TCityItem* TCityList::Find(const TCityItem& probe) const {
    // During a bulk fill the list is left unsorted, so the hash index answers instead of a search.
    if (bulk_) {
        const TCityKey key = KeyOf(probe);
        return index_.Find(HashOf(key), [&](const TCityItem& city) { return KeyOf(city) == key; });
    }
    if (Sorted()) {
        const int position = FindPosition(probe, 0, Count() - 1);
        return position < Count() && Compare(*ConstPointers()[position], probe) == 0 ? GetItem(position)
                                                                                     : nullptr;
    }
    for (TLocationItem* item : ConstPointers())
        if (Compare(*item, probe) == 0)
            return static_cast<TCityItem*>(item);
    return nullptr;
}

void TCityList::Insert(TCityItem* city) {
    // An owning list takes the city as a unique_ptr so that it frees it; other lists hold only the
    // pointer.
    if (OwnsObjects())
        Add(std::unique_ptr<TLocationItem>(city));
    else
        Add(static_cast<TLocationItem*>(city));
    // A city added during a bulk fill is indexed at once so that the next Find sees it.
    if (bulk_)
        Index(city);
}

void TCityList::Index(TCityItem* city) {
    index_.Insert(city, HashOf(KeyOf(*city)));
}

TCityItem* TCityList::FindOrAdd(std::string_view regionCode) {
    const std::string upper = UpperCaseAscii(regionCode);
    // The probe is a temporary city with the upper-case region code and an empty name.
    if (TCityItem* found = Find(TCityItem(upper, {})))
        return found;
    auto city = std::make_unique<TCityItem>(texts_->Store(upper), std::string_view());
    TCityItem* made = city.get();
    // When the list does not own its items, made_ keeps the new city alive for as long as the
    // list.
    if (OwnsObjects()) {
        city.release();
    } else {
        made_.push_back(std::move(city));
    }
    Insert(made);
    return made;
}

TCityItem* TCityList::FindOrAdd(TCityItem* city) {
    if (OwnsObjects() || holdsTable_)
        throw std::logic_error("this list owns its cities; it cannot take another list's city");
    // Only a borrowing list that has not loaded a table gets here; a null city gives null.
    if (!city)
        return nullptr;
    if (TCityItem* found = Find(*city))
        return found;
    Insert(city);
    return city;
}

void TCityList::BeginBulk() {
    if (bulk_)
        return;
    sortAtEnd_ = Sorted();
    MarkSorted(false);
    index_.Reset(ConstPointers().size());
    // Set before the loop so that the Find below reads the index as it fills.
    bulk_ = true;
    // The first of equal cities is the one found.
    for (TLocationItem* item : ConstPointers()) {
        auto* city = static_cast<TCityItem*>(item);
        if (Find(*city) == nullptr)
            Index(city);
    }
}

void TCityList::EndBulk() {
    if (!bulk_)
        return;
    bulk_ = false;
    // The index is freed first; sorting happens only when the list was sorted at BeginBulk, and an
    // unsorted list stays in arrival order.
    index_.Reset(0);
    if (sortAtEnd_) {
        // The cities lie scattered and a comparison reads two of them, missing the caches: each city's first
        // key bytes are read once, and only cities equal in those are compared. Compare is exact: different
        // cities never compare equal, so the parts sorted side by side and merged give the one order.
        std::vector<TLeadingKey> keys;
        keys.reserve(ConstPointers().size());
        for (TLocationItem* city : ConstPointers())
            keys.push_back(LeadingKeyOf(city));
        SortDistinctInParallel(keys, [this](const TLeadingKey& a, const TLeadingKey& b) {
            // "DE12Berlin" and "DE12Bonn" differ within their leading bytes, so Compare runs only
            // for cities that share all 16 leading bytes.
            if (a.Bytes != b.Bytes)
                return a.Bytes < b.Bytes;
            return Compare(*a.City, *b.City) < 0;
        });
        std::transform(keys.begin(), keys.end(), Pointers().begin(),
                       [](const TLeadingKey& key) { return key.City; });
        MarkSorted(true);
    }
}

TCityItem* TCityList::AddCity(std::string_view regionCode, std::string_view name) {
    // Both texts are copied into the arena, so the caller's views need not outlast the call.
    auto city = std::make_unique<TCityItem>(texts_->Store(regionCode), texts_->Store(name));
    TCityItem* added = city.get();
    Add(std::unique_ptr<TLocationItem>(std::move(city)));
    return added;
}

// The table's cities made side by side in one allocation and destroyed with it: a table holds a hundred
// thousand and more, and room of their own, in huge pages, takes a few faults where blocks from the heap took
// thousands at every start.
class TCityList::TCityBlock {
public:
    // The memory comes raw from AllocateLarge; Make builds cities in order with construct_at, and
    // the destructor destroys only the count that was made before freeing the block.
    explicit TCityBlock(std::size_t capacity)
        : items_(static_cast<TCityItem*>(AllocateLarge(capacity * sizeof(TCityItem))))
        , capacity_(capacity) {}
    TCityBlock(const TCityBlock&) = delete;
    TCityBlock& operator=(const TCityBlock&) = delete;
    ~TCityBlock() {
        std::destroy_n(items_, count_);
        FreeLarge(items_, capacity_ * sizeof(TCityItem));
    }

    TCityItem* Make(std::string_view regionCode, std::string_view name) {
        return std::construct_at(items_ + count_++, regionCode, name);
    }

private:
    TCityItem* items_;
    std::size_t capacity_;
    std::size_t count_ = 0;
};

TCityList::TCityList(TOwnership ownership)
    : TLocationList(ownership) {}

TCityList::~TCityList() = default;

void TCityList::Clear() {
    TLocationList::Clear();
    // After the base clear drops the pointers, made_ and the table free the cities this list made,
    // and the index is emptied.
    made_.clear();
    table_.reset();
    index_.Reset(0);
}

bool TCityList::LoadFromStream(TBinaryReader& reader) {
    // The smallest city: two empty texts.
    constexpr std::size_t SmallestCity = 8;
    if (OwnsObjects())
        throw std::logic_error(
            "an owning list frees its cities one by one; a table's cities live in one block");
    Clear();
    // Marks the list as holding a table, so FindOrAdd of another list's city refuses from then on.
    holdsTable_ = true;
    std::int32_t count = 0;
    if (!reader.ReadInt32(count))
        return false;
    // Room for every city the bytes left can hold, so that a damaged count asks for no more.
    const auto capacity = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), reader.Left() / SmallestCity));
    SetCapacity(capacity);
    table_ = std::make_unique<TCityBlock>(static_cast<std::size_t>(capacity));
    std::string_view regionCode;
    std::string_view name;
    for (int i = 0; i < capacity; ++i) {
        // A short read returns false and leaves the cities read so far in the list.
        if (!reader.ReadCountedText(regionCode) || !reader.ReadCountedText(name))
            return false;
        Add(static_cast<TLocationItem*>(table_->Make(texts_->Store(regionCode), texts_->Store(name))));
    }
    // True only when the whole stated count was read: a count cut down by the bytes left gives
    // false, while a negative count reads as zero cities and gives true.
    return capacity == std::max(count, 0);
}

void TCityList::ClearLinks() {
    for (TLocationItem* item : ConstPointers()) {
        auto* city = static_cast<TCityItem*>(item);
        city->Country = nullptr;
        city->Region = nullptr;
    }
    // UnknownCity is reset as well, so its links are also fresh for the next analysis.
    UnknownCity->Country = nullptr;
    UnknownCity->Region = nullptr;
}

} // namespace qfo
