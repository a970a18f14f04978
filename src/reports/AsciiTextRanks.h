#pragma once

#include "platform/ParallelFor.h"
#include "reports/SortRoom.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// Texts ranked in the order of CompareTextAscii. A text's key holds its first 16 bytes in upper case as two
// big-endian integers (zeros after a shorter text), which sort in place beside the text's number; the rest
// of a text is kept, in upper case, only for texts longer than that, and read only where two heads agree.
// The keys are written straight into sort room, never cleared first.
class TAsciiTextRanker {
public:
    explicit TAsciiTextRanker(std::size_t count);

    // Takes the key of text number `number`; several threads may take the keys of distinct numbers.
    void Take(std::size_t number, std::string_view text);
    // The rank of each text, texts that tie sharing a rank; the keys sort on the shared workers.
    std::vector<std::int64_t> Ranks();

private:
    struct THead {
        std::uint64_t High;
        std::uint64_t Low;
        std::uint32_t Number;
        // The text's length up to 17: beyond the head only the rest tells texts apart.
        std::uint32_t Length;
    };
    // Heads whose places in the texts' order start at Begin and end before End.
    struct TGroup {
        std::uint32_t Begin;
        std::uint32_t End;
        std::uint32_t Size() const { return End - Begin; }
    };
    int Compare(const THead& a, const THead& b) const;
    // The heads' order, ties ordered by number.
    auto Less() const;
    // The heads dealt into groups that sort apart, the groups in the texts' order.
    std::vector<TGroup> DealIntoGroups();
    // Sorts the group's heads unless sorted and ranks them from 0; returns how many distinct texts it holds.
    std::uint32_t SortAndRank(TGroup group, bool sorted, std::vector<std::int64_t>& rankOf);

    TSortVector<THead> heads_;
    TSortVector<std::unique_ptr<std::string>> rests_;
};

// The rank of each of count texts in the order of CompareTextAscii, texts that tie sharing a rank.
// textOf(number, room) gives a text as a view, made in room (a std::string) where it is not stored; the
// texts are taken side by side on the shared workers.
template <class TextOf>
std::vector<std::int64_t> RanksOfAsciiTexts(std::size_t count, TextOf textOf) {
    TAsciiTextRanker ranker(count);
    ParallelFor(count, [&](std::size_t begin, std::size_t end) {
        std::string room;
        for (std::size_t number = begin; number < end; ++number)
            ranker.Take(number, textOf(number, room));
    });
    return ranker.Ranks();
}

} // namespace qfo
