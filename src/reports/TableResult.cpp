#include "reports/TableResult.h"

#include "model/Session.h"

#include <algorithm>

namespace qfo {

TTableResult::TTableResult(std::vector<std::string> goalNames, int mode)
    : GoalNames(std::move(goalNames))
    , Mode(mode) {}

std::uint32_t TTableResult::RowOf(const void* key) {
    if (numberOf_)
        return NumberedRowOf(key, numberOf_(key));
    const std::uint32_t at = index_.FindOrAdd(key, static_cast<std::uint32_t>(Rows.size()));
    if (at == Rows.size()) {
        AddRow(key);
        if (numberRowsBy_)
            rowNumbers_.push_back(numberRowsBy_(key));
    }
    return at;
}

std::uint32_t TTableResult::NumberedRowOf(const void* key, std::uint32_t number) {
    if (number >= rowByNumber_.size())
        rowByNumber_.resize(std::max<std::size_t>(number + 1, 2 * rowByNumber_.size()), TIdentityIndex::None);
    std::uint32_t& row = rowByNumber_[number];
    if (row == TIdentityIndex::None)
        return row = AddRow(key);
    if (Rows[row].Key == key)
        return row;
    const std::uint32_t at = index_.FindOrAdd(key, static_cast<std::uint32_t>(Rows.size()));
    return at == Rows.size() ? AddRow(key) : at;
}

std::uint32_t TTableResult::AddRow(const void* key) {
    Rows.push_back({key, 0, 0, 0});
    GoalCounts.resize(GoalCounts.size() + GoalNames.size(), 0);
    return static_cast<std::uint32_t>(Rows.size() - 1);
}

void TTableResult::Count(const void* key, double megabytes, bool bounce, const TArrayOfBoolean& goals) {
    const std::uint32_t at = RowOf(key);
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

TTableResult TTableResult::EmptyPart() const {
    TTableResult part(GoalNames, Mode);
    part.numberRowsBy_ = numberOf_;
    return part;
}

void TTableResult::Add(const TTableResult& part) {
    const std::size_t goals = GoalNames.size();
    const bool numbered = numberOf_ && part.numberRowsBy_ == numberOf_;
    for (std::size_t from = 0; from < part.Rows.size(); ++from) {
        const TTableRow& counted = part.Rows[from];
        const std::uint32_t at =
            numbered ? NumberedRowOf(counted.Key, part.rowNumbers_[from]) : RowOf(counted.Key);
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
    if (numberOf_)
        rowByNumber_.resize(std::max(rows, rowByNumber_.size()), TIdentityIndex::None);
    else
        index_.Reserve(rows);
    Rows.reserve(rows);
    GoalCounts.reserve(rows * GoalNames.size());
}

void TTableResult::EndCounting() {
    index_ = {};
    rowByNumber_ = {};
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
