/*
 * A list of hits kept as 32-bit hit numbers of the hit store rather than pointers;
 * THitStore::HitOf turns a number back into its hit. Hits order by time, then by page, file or
 * other, and in the key sort by Sequence only when byRealTime_ is set. Room is one inline number
 * while the capacity is 1, an owned block, or a borrowed block that Release never frees; OwnRoom
 * and SetCapacity copy a borrowed block into an owned one before it is changed. Sorted lists
 * insert at a searched position, and SetSorted and HoldIn sort in place.
 */
#include "model/LogList.h"

#include "model/CsUriStem.h"
#include "platform/Errors.h"
#include "platform/ListAlgorithms.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace qfo {

namespace {

// Pages before files before every other hit; a stem that is both ranks as a page.
int KindRank(const TLogItem& hit) {
    // A hit without a stem ranks 0, with the hits that are neither page nor file; -2 sorts before
    // -1 before 0.
    const TCsUriStemItem* stem = hit.Stem;
    if (!stem)
        return 0;
    if (stem->IsPage)
        return -2;
    return stem->IsFile ? -1 : 0;
}

// Gives -1, 0 or 1; casting a difference of 0.3 to int would give 0 and make two different times
// equal.
int Sign(double difference) {
    return (difference > 0) - (difference < 0);
}

// A hit with what the list's order reads of it, so that a long list sorts without visiting its hits again.
struct TSortKey {
    TDateTime Time;
    std::int8_t Kind;
    std::uint8_t Sequence;
    // The hit's number in the hit store, written back into the list after the sort.
    std::uint32_t Hit;
};

// From this length on a list is sorted by its keys.
constexpr int KeyedSortLength = 64;

} // namespace

int TLogList::CompareByTime(const TLogItem& a, const TLogItem& b) {
    if (a.Time != b.Time)
        return Sign(a.Time - b.Time);
    return KindRank(a) - KindRank(b);
}

int TLogList::CompareByRealTime(const TLogItem& a, const TLogItem& b) {
    const int byTime = CompareByTime(a, b);
    if (byTime != 0)
        return byTime;
    return (a.Sequence > b.Sequence) - (a.Sequence < b.Sequence);
}

TLogItem* TLogList::GetItem(int index) const {
    // The message carries the offending index.
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return THitStore::HitOf(Data()[index]);
}

int TLogList::Add(TLogItem* hit) {
    if (sorted_)
        return InsertSorted(hit);
    // Unsorted lists append, so the new hit's index is the last one.
    InsertAt(Count(), THitStore::NumberOf(hit));
    return Count() - 1;
}

int TLogList::InsertSorted(TLogItem* hit) {
    // On an empty list the range is 0 to -1.
    const int position = FindPosition(*hit, 0, Count() - 1);
    InsertAt(position, THitStore::NumberOf(hit));
    return position;
}

int TLogList::FindPosition(const TLogItem& hit, int low, int high) const {
    return FindSortedPosition(
        begin(), [&](const TLogItem& item) { return Compare(item, hit); }, low, high);
}

void TLogList::Delete(int index) {
    // Called only for its bounds check, before OwnRoom copies a borrowed block so the lender's
    // numbers are not shifted.
    GetItem(index);
    OwnRoom();
    std::uint32_t* data = Data();
    std::memmove(data + index, data + index + 1, (count_ - index - 1) * sizeof(std::uint32_t));
    --count_;
}

void TLogList::Clear() {
    Release();
    count_ = 0;
}

// Turning sorting on sorts the whole list once; turning it off only clears the flag and keeps the
// present order.
void TLogList::SetSorted(bool sorted) {
    if (sorted && !sorted_) {
        sorted_ = 1;
        QuickSort(0, Count() - 1);
    }
    sorted_ = sorted ? 1 : 0;
}

// Hits mostly come in time order: a range in strict order is left as it is, as the quicksort would leave it,
// without the sort's n log n comparisons (a robot's session holds hundreds of thousands of hits). Ties keep
// the quicksort's own order for them.
void TLogList::QuickSort(int low, int high) {
    std::uint32_t* const data = Data();
    // Ranges shorter than KeyedSortLength compare the hits themselves.
    if (high - low + 1 < KeyedSortLength) {
        const auto compare = [this](std::uint32_t a, std::uint32_t b) {
            return Compare(*THitStore::HitOf(a), *THitStore::HitOf(b));
        };
        if (!IsInStrictOrder(data, low, high, compare))
            QuickSortValues(data, low, high, compare);
        return;
    }
    // The keys compare as Compare compares their hits, so the sort moves them exactly as it would move the
    // hits.
    std::vector<TSortKey> keys;
    keys.reserve(static_cast<std::size_t>(high - low + 1));
    for (int i = low; i <= high; ++i) {
        FetchAhead(data, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(high) + 1);
        const TLogItem& hit = *THitStore::HitOf(data[i]);
        // One key per hit in the range, copying its time, kind rank, sequence and number.
        keys.push_back({hit.Time, static_cast<std::int8_t>(KindRank(hit)), hit.Sequence, data[i]});
    }
    // Copied into a local so the comparison captures a bool rather than the list.
    const bool byRealTime = byRealTime_;
    const auto compare = [byRealTime](const TSortKey& a, const TSortKey& b) {
        if (a.Time != b.Time)
            return Sign(a.Time - b.Time);
        // Without real time, hits of equal time and kind compare equal and their sequence is
        // ignored.
        if (a.Kind != b.Kind || !byRealTime)
            return a.Kind - b.Kind;
        return (a.Sequence > b.Sequence) - (a.Sequence < b.Sequence);
    };
    if (IsInStrictOrder(keys.data(), 0, high - low, compare))
        return;
    QuickSortValues(keys.data(), 0, high - low, compare);
    // Writes the numbers back over low..high in the keys' sorted order.
    for (int i = low; i <= high; ++i)
        data[i] = keys[static_cast<std::size_t>(i - low)].Hit;
}

void TLogList::CopyFrom(const TLogList& source) {
    // Copying onto itself would clear the source before reading it.
    if (&source == this)
        return;
    Clear();
    const bool wasSorted = sorted_;
    // With sorted_ cleared, InsertAt appends in the source's order and SetSorted then sorts by
    // this list's own order when it was sorted.
    sorted_ = 0;
    // Reserving the source's count keeps the appends from growing the block step by step.
    SetCapacity(source.Count());
    for (const std::uint32_t hit : std::span(source.Data(), source.count_))
        InsertAt(Count(), hit);
    SetSorted(wasSorted);
}

void TLogList::CopyRange(TLogList& destination, const TLogItem& low, const TLogItem& high) const {
    // Unsorted lists are scanned whole, keeping each hit between low and high inclusive.
    if (!sorted_) {
        for (TLogItem* hit : *this)
            if (Compare(*hit, low) >= 0 && Compare(*hit, high) <= 0)
                destination.Add(hit);
        return;
    }
    const TIterator hits = begin();
    const auto [first, last] = FindSortedRange(
        hits, Count(), [&](const TLogItem& hit) { return Compare(hit, low); },
        [&](const TLogItem& hit) { return Compare(hit, high); });
    // Both ends are inclusive; destination.Add inserts at the sorted position when the destination
    // is sorted.
    for (int i = first; i <= last; ++i)
        destination.Add(hits[i]);
}

void TLogList::SetCapacity(int capacity) {
    // Never shrinks below the count, so no number is lost.
    const auto wanted = static_cast<std::uint32_t>(std::max(capacity, Count()));
    if (wanted > MaxCapacity)
        throw std::length_error("hit list too long");
    // A capacity of 1 or less is the inline slot, so there is nothing to change.
    if (wanted == capacity_ || (wanted <= 1 && capacity_ <= 1))
        return;
    if (wanted <= 1) {
        // The count is at most 1 here; its number is saved before Release frees the block.
        const std::uint32_t only = count_ ? storage_.many[0] : 0;
        Release();
        storage_.one = only;
        return;
    }
    // The numbers are copied before Release, which frees only an owned block, so a borrowed block
    // is left to its lender and the list now owns its room.
    auto* block = new std::uint32_t[wanted];
    if (count_)
        std::memcpy(block, Data(), count_ * sizeof(std::uint32_t));
    Release();
    storage_.many = block;
    capacity_ = wanted;
}

TDateTime TLogList::GetFirstTime() const {
    return TimeSpan().first;
}

TDateTime TLogList::GetLastTime() const {
    return TimeSpan().second;
}

std::pair<TDateTime, TDateTime> TLogList::TimeSpan() const {
    if (count_ == 0)
        return {0, 0};
    // Scans every hit, so the span is right for unsorted lists too; an empty list gives {0, 0}.
    const TDateTime first = (*begin())->Time;
    std::pair<TDateTime, TDateTime> span{first, first};
    for (const TLogItem* hit : *this) {
        span.first = std::min(span.first, hit->Time);
        span.second = std::max(span.second, hit->Time);
    }
    return span;
}

void TLogList::Grow() {
    // Capacities go 4, 6, 9, 13 and so on, capped at MaxCapacity; a list still full after growing
    // has reached the cap.
    const std::uint32_t grown = capacity_ < 4 ? 4 : capacity_ + capacity_ / 2;
    SetCapacity(static_cast<int>(std::min(grown, MaxCapacity)));
    if (count_ == capacity_)
        throw std::length_error("hit list too long");
}

void TLogList::MoveInto(std::uint32_t* storage) {
    // Zero or one number fits the inline slot, and the caller's storage is not used.
    if (count_ <= 1) {
        SetCapacity(1);
        return;
    }
    // The list then borrows the caller's storage, which must outlive it; Borrow frees the old
    // block only after the copy.
    std::memcpy(storage, Data(), count_ * sizeof(std::uint32_t));
    Borrow(storage, count_);
}

void TLogList::HoldIn(std::uint32_t* storage, int count) {
    // The numbers are taken as given and sorted only if the list is sorted; HoldInOrder instead
    // sets sorted_ and relies on the caller's order.
    Hold(storage, count);
    if (sorted_)
        QuickSort(0, Count() - 1);
}

void TLogList::HoldInOrder(std::uint32_t* storage, int count) {
    Hold(storage, count);
    sorted_ = 1;
}

void TLogList::Hold(std::uint32_t* storage, int count) {
    if (count < 0 || static_cast<std::uint32_t>(count) > MaxCapacity)
        throw std::length_error("hit list too long");
    Borrow(storage, static_cast<std::uint32_t>(count));
}

void TLogList::ShareWith(const TLogList& source) {
    // Sharing an owned block would make this list borrow room that the source frees on its own
    // Release.
    if (source.byRealTime_ != byRealTime_ || (source.count_ > 1 && !source.borrowed_))
        throw std::logic_error("only a list of the same order whose room is borrowed is shared");
    if (&source == this)
        return;
    if (source.count_ > 1) {
        Borrow(source.storage_.many, source.count_);
    } else {
        // Borrow copies a single number into the inline slot at once, so the local need not
        // outlive the call.
        std::uint32_t only = source.count_ ? source.Data()[0] : 0;
        Borrow(&only, source.count_);
    }
    sorted_ = source.sorted_;
}

void TLogList::Borrow(std::uint32_t* storage, std::uint32_t count) {
    Release();
    count_ = count;
    // Zero or one number is kept inline, and the storage is not remembered.
    if (count <= 1) {
        storage_.one = count ? storage[0] : 0;
        return;
    }
    storage_.many = storage;
    capacity_ = count;
    // Marks room that Release must not free and that OwnRoom copies before a change.
    borrowed_ = 1;
}

void TLogList::OwnRoom() {
    if (!borrowed_)
        return;
    // The block is exactly the count, so the next insert grows it.
    auto* block = new std::uint32_t[count_];
    std::memcpy(block, storage_.many, count_ * sizeof(std::uint32_t));
    storage_.many = block;
    borrowed_ = 0;
}

void TLogList::Release() {
    // A capacity of 1 or less is the inline slot, and a borrowed block belongs to its lender.
    if (capacity_ > 1 && !borrowed_)
        delete[] storage_.many;
    borrowed_ = 0;
    storage_.many = nullptr;
    capacity_ = 1;
}

void TLogList::InsertAt(int position, std::uint32_t hit) {
    // A borrowed block's capacity equals its count, so the first insert grows it into an owned
    // block.
    if (count_ == capacity_)
        Grow();
    std::uint32_t* data = Data();
    std::memmove(data + position + 1, data + position, (count_ - position) * sizeof(std::uint32_t));
    data[position] = hit;
    ++count_;
}

TDateTime TLogListByRealTime::GetFirstTime() {
    // A FirstTime of 0 counts as not computed yet: the span is scanned on the first call and kept
    // for later calls.
    if (FirstTime == 0)
        ComputeTimeSpan();
    return FirstTime;
}

TDateTime TLogListByRealTime::GetLastTime() {
    if (FirstTime == 0)
        ComputeTimeSpan();
    return LastTime;
}

void TLogListByRealTime::ComputeTimeSpan() {
    if (Count() == 0)
        return;
    std::tie(FirstTime, LastTime) = TimeSpan();
}

} // namespace qfo
