#include "reports/TableResult.h"

#include "model/Session.h"
#include "platform/ParallelFor.h"

#include <algorithm>

namespace qfo {

TTableResult::TTableResult(std::vector<std::string> goalNames, int mode)
    : GoalNames(std::move(goalNames))
    , Mode(mode) {}

namespace {

// The numbers a result's table of rows by number may span, 64 MB at most.
constexpr std::size_t ResultNumberSpan = std::size_t{1} << 24;

} // namespace

std::uint32_t TTableResult::RowOf(const void* key) {
    const std::uint32_t at = index_.FindOrAdd(key, static_cast<std::uint32_t>(Rows.size()));
    return at == Rows.size() ? AddRow(key) : at;
}

std::uint32_t TTableResult::NamedRowOf(std::uint32_t number) {
    const auto next = static_cast<std::uint32_t>(Rows.size());
    std::uint32_t* slot = rowByNumber_.SlotOf(number);
    if (slot && *slot == TRowsByNumber::None)
        *slot = next;
    const std::uint32_t at = slot ? *slot : numberIndex_.FindOrAdd(number, next);
    if (at == next) {
        // The key is taken once the counting has ended.
        AddRow(nullptr);
        rowNumbers_.push_back(number);
    }
    return at;
}

std::uint32_t TTableResult::AddRow(const void* key) {
    Rows.push_back({key, 0, 0, 0});
    GoalCounts.resize(GoalCounts.size() + GoalNames.size(), 0);
    return static_cast<std::uint32_t>(Rows.size() - 1);
}

void TTableResult::Count(const void* key, double megabytes, bool bounce, const TArrayOfBoolean& goals) {
    CountAt(RowOf(key), megabytes, bounce, goals);
}

void TTableResult::CountAt(std::uint32_t at, double megabytes, bool bounce, const TArrayOfBoolean& goals) {
    TTableRow& row = Rows[at];
    ++row.Count;
    row.Bandwidth += megabytes;
    row.Bounces += bounce ? 1 : 0;
    TotalBandwidth += megabytes;
    const std::uint32_t flags =
        std::min<std::uint32_t>(goals.size(), static_cast<std::uint32_t>(GoalCount()));
    for (std::uint32_t goal = 0; goal < flags; ++goal)
        if (goals[goal])
            ++GoalCounts[at * GoalNames.size() + goal];
}

void TTableResult::CountSession(const void* key, TSessionItem& session) {
    Count(key, Megabytes(session.GetBytes()), IsBounce(session), session.GoalFlags);
}

void TTableResult::NameKeysBy(const void* (*keyOf)(std::uint32_t number)) {
    keyOf_ = keyOf;
    rowByNumber_ = TRowsByNumber(ResultNumberSpan);
}

void TTableResult::CountOf(std::uint32_t number, double megabytes, bool bounce,
                           const TArrayOfBoolean& goals) {
    CountAt(NamedRowOf(number), megabytes, bounce, goals);
}

void TTableResult::CountSessionOf(std::uint32_t number, TSessionItem& session) {
    CountOf(number, Megabytes(session.GetBytes()), IsBounce(session), session.GoalFlags);
}

TTableResult TTableResult::EmptyPart() const {
    TTableResult part(GoalNames, Mode);
    // A part finds its rows by their numbers in a table by hash, as small as they are few: the numbers of the
    // keys a part meets spread over all of them, and a table by number would span them all, once a part.
    part.keyOf_ = keyOf_;
    return part;
}

void TTableResult::Add(const TTableResult& part) {
    const std::size_t goals = GoalNames.size();
    const bool named = keyOf_ && part.keyOf_ == keyOf_;
    for (std::size_t from = 0; from < part.Rows.size(); ++from) {
        const TTableRow& counted = part.Rows[from];
        const std::uint32_t at = named ? NamedRowOf(part.rowNumbers_[from]) : RowOf(counted.Key);
        TTableRow& row = Rows[at];
        row.Count += counted.Count;
        row.Bounces += counted.Bounces;
        row.Bandwidth += counted.Bandwidth;
        for (std::size_t goal = 0; goal < goals; ++goal)
            GoalCounts[at * goals + goal] += part.GoalCounts[from * goals + goal];
    }
    Total += part.Total;
    TotalBandwidth += part.TotalBandwidth;
}

void TTableResult::Reserve(std::size_t rows) {
    if (keyOf_) {
        rowByNumber_.Reserve(rows);
        rowNumbers_.reserve(rows);
    } else
        index_.Reserve(rows);
    Rows.reserve(rows);
    GoalCounts.reserve(rows * GoalNames.size());
}

void TTableResult::EndCounting() {
    if (keyOf_) {
        // Each key read apart from any other, side by side: a cache miss each, but not one after another.
        ParallelFor(Rows.size(), [&](std::size_t begin, std::size_t end) {
            for (std::size_t row = begin; row < end; ++row)
                Rows[row].Key = keyOf_(rowNumbers_[row]);
        });
        keyOf_ = nullptr;
    }
    index_ = {};
    numberIndex_ = {};
    rowByNumber_ = TRowsByNumber();
    rowNumbers_ = {};
    // Rows counted by several parts leave room unused (Reserve); a copy that gives back less than half of
    // it costs more than it saves.
    if (Rows.capacity() > 2 * Rows.size())
        Rows.shrink_to_fit();
    GoalCounts.shrink_to_fit();
}

bool IsBounce(TSessionItem& session) {
    return session.GetPageCount() == 1 && session.GetFileCount() == 0;
}

} // namespace qfo
