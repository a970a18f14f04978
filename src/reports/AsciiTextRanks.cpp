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

void TAsciiTextRanker::Sort() {
    const auto less = [this](const THead& a, const THead& b) {
        // The text's number breaks ties, which share their rank whatever their order.
        const int compared = Compare(a, b);
        return compared != 0 ? compared < 0 : a.Number < b.Number;
    };
    if (heads_.size() < SmallCount) {
        std::sort(heads_.begin(), heads_.end(), less);
        return;
    }
    // The heads are dealt into groups by their first two bytes, and the groups sorted side by side, the
    // largest first: no part waits for another's merge. A group too large for that sorts in parts itself.
    const auto groupOf = [](const THead& head) { return static_cast<std::size_t>(head.High >> 48); };
    std::vector<std::uint32_t> starts((std::size_t{1} << 16) + 1);
    for (const THead& head : heads_)
        ++starts[groupOf(head) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> groups;
    for (std::size_t group = 0; group + 1 < starts.size(); ++group)
        if (starts[group + 1] - starts[group] > 1)
            groups.emplace_back(starts[group], starts[group + 1]);
    TSortVector<THead> dealt(heads_.size());
    for (const THead& head : heads_)
        dealt[starts[groupOf(head)]++] = head;
    heads_.swap(dealt);
    std::sort(groups.begin(), groups.end(),
              [](const auto& a, const auto& b) { return a.second - a.first > b.second - b.first; });
    const std::size_t large = heads_.size() / 8;
    std::size_t firstSmall = 0;
    for (; firstSmall < groups.size() && groups[firstSmall].second - groups[firstSmall].first > large;
         ++firstSmall) {
        const auto [begin, end] = groups[firstSmall];
        TSortVector<THead> group(heads_.begin() + begin, heads_.begin() + end);
        SortDistinctInParallel(group, less);
        std::copy(group.begin(), group.end(), heads_.begin() + begin);
    }
    ForEachTaskInParallel(groups.size() - firstSmall, [&](std::size_t i) {
        const auto [begin, end] = groups[firstSmall + i];
        std::sort(heads_.begin() + begin, heads_.begin() + end, less);
    });
}

std::vector<std::int64_t> TAsciiTextRanker::Ranks() {
    Sort();
    std::vector<std::int64_t> rankOf(heads_.size());
    std::int64_t rank = 0;
    for (std::size_t i = 0; i < heads_.size(); ++i) {
        if (i > 0 && Compare(heads_[i - 1], heads_[i]) != 0)
            ++rank;
        rankOf[heads_[i].Number] = rank;
    }
    return rankOf;
}

} // namespace qfo
