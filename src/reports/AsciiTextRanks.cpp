#include "reports/AsciiTextRanks.h"

#include "model/TextCompare.h"
#include "platform/ParallelSort.h"

#include <algorithm>

namespace qfo {
namespace {

constexpr std::size_t HeadBytes = 16;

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

std::vector<std::int64_t> TAsciiTextRanker::Ranks() {
    // The text's number breaks ties, which share their rank whatever their order.
    SortDistinctInParallel(heads_, [this](const THead& a, const THead& b) {
        const int compared = Compare(a, b);
        return compared != 0 ? compared < 0 : a.Number < b.Number;
    });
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
