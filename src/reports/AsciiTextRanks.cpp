#include "reports/AsciiTextRanks.h"

#include "model/TextCompare.h"
#include "platform/ParallelSort.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace qfo {
namespace {

constexpr std::size_t HeadBytes = 16;
// Fewer heads sort on one thread.
constexpr std::size_t SmallCount = 65536;

} // namespace

TAsciiTextRanker::TAsciiTextRanker(std::size_t count)
    : heads_(count)
    , rests_(count) {}

void TAsciiTextRanker::Take(std::size_t number, std::string_view text) {
    unsigned char head[HeadBytes] = {};
    const std::size_t headLength = std::min(text.size(), HeadBytes);
    for (std::size_t i = 0; i < headLength; ++i)
        head[i] = static_cast<unsigned char>(UpperAscii(text[i]));
    const auto bigEndian = [&](std::size_t from) {
        std::uint64_t value = 0;
        for (std::size_t i = from; i < from + 8; ++i)
            value = value << 8 | head[i];
        return value;
    };
    heads_[number] = {bigEndian(0), bigEndian(8), static_cast<std::uint32_t>(number),
                      static_cast<std::uint32_t>(std::min(text.size(), HeadBytes + 1))};
    if (text.size() > HeadBytes)
        rests_[number] = std::make_unique<std::string>(UpperCaseAscii(text.substr(HeadBytes)));
}

auto TAsciiTextRanker::Less() const {
    return [this](const THead& a, const THead& b) {
        // The text's number breaks ties, which share their rank whatever their order.
        const int compared = Compare(a, b);
        return compared != 0 ? compared < 0 : a.Number < b.Number;
    };
}

int TAsciiTextRanker::Compare(const THead& a, const THead& b) const {
    if (a.High != b.High)
        return a.High < b.High ? -1 : 1;
    if (a.Low != b.Low)
        return a.Low < b.Low ? -1 : 1;
    if (a.Length > HeadBytes && b.Length > HeadBytes) {
        // Equal rests make equal lengths.
        const int compared = rests_[a.Number]->compare(*rests_[b.Number]);
        return (compared > 0) - (compared < 0);
    }
    // A text within the head has no rest: the shorter first, then the longer.
    return a.Length == b.Length ? 0 : (a.Length < b.Length ? -1 : 1);
}

std::vector<TAsciiTextRanker::TGroup> TAsciiTextRanker::DealIntoGroups() {
    if (heads_.size() < SmallCount)
        return {{0, static_cast<std::uint32_t>(heads_.size())}};
    const auto groupOf = [](const THead& head) { return static_cast<std::size_t>(head.High >> 48); };
    std::vector<std::uint32_t> starts((std::size_t{1} << 16) + 1);
    for (const THead& head : heads_)
        ++starts[groupOf(head) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<TGroup> groups;
    for (std::size_t group = 0; group + 1 < starts.size(); ++group)
        if (starts[group + 1] > starts[group])
            groups.push_back({starts[group], starts[group + 1]});
    TSortVector<THead> dealt(heads_.size());
    for (const THead& head : heads_)
        dealt[starts[groupOf(head)]++] = head;
    heads_.swap(dealt);
    return groups;
}

std::uint32_t TAsciiTextRanker::SortAndRank(TGroup group, bool sorted, std::vector<std::int64_t>& rankOf) {
    const auto begin = heads_.begin() + group.Begin;
    const auto end = heads_.begin() + group.End;
    if (!sorted)
        std::sort(begin, end, Less());
    std::int64_t rank = 0;
    for (auto head = begin; head != end; ++head) {
        if (head != begin && Compare(head[-1], *head) != 0)
            ++rank;
        rankOf[head->Number] = rank;
    }
    return static_cast<std::uint32_t>(rank + 1);
}

std::vector<std::int64_t> TAsciiTextRanker::Ranks() {
    // The heads are dealt into groups by their first two bytes, and the groups sorted side by side, the
    // largest first: no part waits for another's merge. A group too large for that sorts in parts itself.
    // Each group's ties are found while its heads are at hand, its ranks counted from its own start.
    const std::vector<TGroup> groups = DealIntoGroups();
    std::vector<std::uint32_t> largestFirst(groups.size());
    std::iota(largestFirst.begin(), largestFirst.end(), 0u);
    std::sort(largestFirst.begin(), largestFirst.end(),
              [&](std::uint32_t a, std::uint32_t b) { return groups[a].Size() > groups[b].Size(); });
    const std::size_t large = heads_.size() / 8;
    std::size_t firstSmall = 0;
    for (; firstSmall < groups.size() && groups[largestFirst[firstSmall]].Size() > large; ++firstSmall) {
        const TGroup group = groups[largestFirst[firstSmall]];
        TSortVector<THead> heads(heads_.begin() + group.Begin, heads_.begin() + group.End);
        SortDistinctInParallel(heads, Less());
        std::copy(heads.begin(), heads.end(), heads_.begin() + group.Begin);
    }
    std::vector<std::int64_t> rankOf(heads_.size());
    std::vector<std::uint32_t> distinct(groups.size());
    ForEachTaskInParallel(groups.size(), [&](std::size_t i) {
        const std::uint32_t group = largestFirst[i];
        distinct[group] = SortAndRank(groups[group], i < firstSmall, rankOf);
    });
    // A group's ranks follow the distinct texts of the groups before it.
    std::vector<std::int64_t> firstRanks(groups.size());
    std::exclusive_scan(distinct.begin(), distinct.end(), firstRanks.begin(), std::int64_t{0});
    ForEachTaskInParallel(groups.size(), [&](std::size_t group) {
        if (firstRanks[group] == 0)
            return;
        for (std::uint32_t i = groups[group].Begin; i < groups[group].End; ++i)
            rankOf[heads_[i].Number] += firstRanks[group];
    });
    return rankOf;
}

} // namespace qfo
