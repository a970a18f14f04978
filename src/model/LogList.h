#pragma once

#include "model/HitStore.h"
#include "model/LogItem.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

namespace qfo {

// A list of hits: the hits of a session or of a report.
//
// It has the operations and the order of the model's sorted lists, but its own compact storage: every
// session carries two of these lists (one per session set), so the list is 16 bytes and holds one hit
// without a heap block, and it keeps the hits' 32-bit numbers (THitStore::NumberOf) rather than pointers.
// Lists never own hits: the model's hit store (HitStore.h) does, and only a store's hits go into a list.
class TLogList {
public:
    // Walks the hits, giving pointers to them.
    class TIterator : public THitStore::THitPointers {
    public:
        using iterator_category = std::random_access_iterator_tag;

        TIterator() = default;
        explicit TIterator(const std::uint32_t* at)
            : at_(at) {}
        TLogItem* operator*() const { return THitStore::HitOf(*at_); }
        TLogItem* operator[](difference_type offset) const { return THitStore::HitOf(at_[offset]); }
        TIterator& operator++() {
            ++at_;
            return *this;
        }
        TIterator operator++(int) { return TIterator(at_++); }
        TIterator& operator--() {
            --at_;
            return *this;
        }
        TIterator operator--(int) { return TIterator(at_--); }
        TIterator& operator+=(difference_type offset) {
            at_ += offset;
            return *this;
        }
        TIterator& operator-=(difference_type offset) {
            at_ -= offset;
            return *this;
        }
        friend TIterator operator+(TIterator it, difference_type offset) { return it += offset; }
        friend TIterator operator+(difference_type offset, TIterator it) { return it += offset; }
        friend TIterator operator-(TIterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(TIterator a, TIterator b) { return a.at_ - b.at_; }
        friend bool operator==(TIterator a, TIterator b) { return a.at_ == b.at_; }
        friend auto operator<=>(TIterator a, TIterator b) { return a.at_ <=> b.at_; }

    private:
        const std::uint32_t* at_ = nullptr;
    };

    TLogList() = default;
    ~TLogList() { Release(); }
    TLogList(const TLogList&) = delete;
    TLogList& operator=(const TLogList&) = delete;

    // Time (exact), then pages before files before other hits.
    static int CompareByTime(const TLogItem& a, const TLogItem& b);
    // The same, then reading order.
    static int CompareByRealTime(const TLogItem& a, const TLogItem& b);
    // The list's order.
    int Compare(const TLogItem& a, const TLogItem& b) const {
        return byRealTime_ ? CompareByRealTime(a, b) : CompareByTime(a, b);
    }

    int Count() const { return static_cast<int>(count_); }
    TLogItem* GetItem(int index) const;
    // Asks for the room of the hits' numbers, ahead of reading the first ones. Forced inline, as every
    // function here that only asks for memory: the compiler takes such a function for one without effects
    // and drops its calls when it is not inlined first.
    [[gnu::always_inline]] void FetchNumbers() const { __builtin_prefetch(Data()); }
    TIterator begin() const { return TIterator(Data()); }
    TIterator end() const { return TIterator(Data() + count_); }
    // Calls visit(hit) for each hit in order, asking for each hit a few places ahead: the hits of a long list
    // (a robot's session) lie scattered over the store, one cache miss after another.
    template <class Visit>
    void ForEachFetchingAhead(Visit visit) const {
        const std::uint32_t* const numbers = Data();
        for (std::uint32_t i = 0; i < count_; ++i) {
            FetchAhead(numbers, i, count_);
            visit(THitStore::HitOf(numbers[i]));
        }
    }

    // Appends, or inserts at the Compare position when Sorted.
    int Add(TLogItem* hit);
    int InsertSorted(TLogItem* hit);
    // Index of an equal hit in [low, high], else where the hit would be inserted.
    int FindPosition(const TLogItem& hit, int low, int high) const;
    void Delete(int index);
    void Clear();

    bool Sorted() const { return sorted_; }
    // On: sorts once when it was off. Off: only clears the flag.
    void SetSorted(bool sorted);
    void QuickSort(int low, int high);

    // Holds the source's hits in the source's order, sorted afterwards when Sorted.
    void CopyFrom(const TLogList& source);
    // Adds to the destination every hit x with low <= x <= high.
    void CopyRange(TLogList& destination, const TLogItem& low, const TLogItem& high) const;

    int Capacity() const { return static_cast<int>(capacity_); }
    void SetCapacity(int capacity);
    // Gives back the room that growing left unused.
    void TrimCapacity() { SetCapacity(Count()); }
    // Bytes of the list's own heap block (0 while it holds at most one hit or keeps its hits elsewhere).
    std::size_t BytesReserved() const {
        return capacity_ > 1 && !borrowed_ ? capacity_ * sizeof(std::uint32_t) : 0;
    }
    // Moves the hits into room that someone else owns and that outlives the list (at least Count() slots),
    // and gives back the list's own block; a list that grows afterwards takes a block of its own again.
    // Lists of at most one hit keep it in place.
    void MoveInto(std::uint32_t* storage);
    // Replaces the hits with the count hit numbers at storage, room that someone else owns and that outlives
    // the list, as MoveInto leaves it; a Sorted list sorts them there.
    void HoldIn(std::uint32_t* storage, int count);
    // As HoldIn, for hits the caller found in strict order, each comparing below the next: the list is Sorted
    // without a sort, as a sort would leave them. A long session's hits were just walked to be held, and a
    // sort's own walk would fetch them from the store again.
    void HoldInOrder(std::uint32_t* storage, int count);
    // Holds the source's hits in the source's room, order and Sorted flag, for two lists of the same order
    // that hold the same hits (a session of each set with the same hits). A list that grows or deletes
    // afterwards takes a block of its own first; sorting one again would sort the shared room. The source
    // keeps its hits in room that someone else owns (HoldIn), or holds at most one.
    void ShareWith(const TLogList& source);

    // Earliest and latest hit time; 0 for an empty list.
    TDateTime GetFirstTime() const;
    TDateTime GetLastTime() const;

protected:
    struct TByRealTime {};
    // Earliest and latest hit time in one walk.
    std::pair<TDateTime, TDateTime> TimeSpan() const;
    explicit TLogList(TByRealTime)
        : byRealTime_(true) {}

private:
    static constexpr std::uint32_t MaxCapacity = (1u << 29) - 1;

    // Asks for the hit a few places after `at` of the numbers [0, end), if there is one.
    [[gnu::always_inline]] static void FetchAhead(const std::uint32_t* numbers, std::uint32_t at,
                                                  std::uint32_t end) {
        constexpr std::uint32_t Ahead = 16;
        if (at + Ahead < end)
            __builtin_prefetch(THitStore::HitOf(numbers[at + Ahead]));
    }

    std::uint32_t* Data() { return capacity_ > 1 ? storage_.many : &storage_.one; }
    const std::uint32_t* Data() const { return capacity_ > 1 ? storage_.many : &storage_.one; }
    void Grow();
    void Release();
    void Borrow(std::uint32_t* storage, std::uint32_t count);
    // Borrow for HoldIn and HoldInOrder, which take the count as an int.
    void Hold(std::uint32_t* storage, int count);
    // Copies borrowed hits into a block of the list's own before one is deleted: the room may be shared with
    // another list.
    void OwnRoom();
    void InsertAt(int position, std::uint32_t hit);

    union {
        std::uint32_t one; // while the capacity is at most 1
        std::uint32_t* many;
    } storage_{.many = nullptr};
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ : 29 = 1;
    std::uint32_t borrowed_ : 1 = 0; // the block belongs to someone else
    std::uint32_t sorted_ : 1 = 0;
    std::uint32_t byRealTime_ : 1 = 0;
};

// Hits in the order of time, kind and reading order.
class TLogListByRealTime : public TLogList {
public:
    TLogListByRealTime()
        : TLogList(TByRealTime{}) {}

    // Cached on the first request (FirstTime = 0 means not yet computed); hits added afterwards do not
    // refresh them.
    TDateTime GetFirstTime();
    TDateTime GetLastTime();
    void ComputeTimeSpan();

    TDateTime FirstTime = 0;
    TDateTime LastTime = 0;
};

} // namespace qfo
