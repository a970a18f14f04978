#pragma once

#include "reports/PositionIndex.h"
#include "reports/RowsByNumber.h"
#include "reports/SortRoom.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qfo {

class TArrayOfBoolean;
class TSessionItem;

// One row of a table report: the model item it counts (its key) and what this report counted for it. The
// counters live here, not on the shared item, so that every report keeps the figures it computed.
struct TTableRow {
    const void* Key = nullptr;
    std::int32_t Count = 0;   // sessions (hits for a report that counts hits)
    std::int32_t Bounces = 0; // counted sessions that are bounces
    double Bandwidth = 0;     // megabytes
};

// What one computation of a table report makes: its rows in the order of their first count, the goal counts
// of each row beside them, and the totals. A computation fills a new result, and the report takes it over
// only when the computation has ended, so that one that fails leaves the shown rows as they were.
class TTableResult {
public:
    explicit TTableResult(std::vector<std::string> goalNames = {}, int mode = 0);

    // Adds one to the key's row (made when the key is new) with the megabytes, the bounce and the goals
    // reached (one flag per goal; missing flags count as not reached); the megabytes go into TotalBandwidth.
    void Count(const void* key, double megabytes, bool bounce, const TArrayOfBoolean& goals);
    // Counts a session in the key's row: its megabytes, whether it is a bounce and its goals.
    void CountSession(const void* key, TSessionItem& session);
    // Count and CountSession for the key that the number names (NameKeysBy).
    void CountOf(std::uint32_t number, double megabytes, bool bounce, const TArrayOfBoolean& goals);
    void CountSessionOf(std::uint32_t number, TSessionItem& session);
    // An empty result of the same goals, mode and key numbers, to count a part of the sessions in and Add
    // here. A part keeps its rows' numbers: adding it then reads no key.
    TTableResult EmptyPart() const;
    // Adds what another result of the same goals counted: its rows in their order, then its totals. Results
    // of consecutive parts of the sessions, added in their order, give the rows, in the order, that one
    // pass over all of them would.
    void Add(const TTableResult& part);
    // Room for that many rows at once: adding many parts would otherwise grow the rows and their lookup
    // step by step, each step taking fresh memory.
    void Reserve(std::size_t rows);
    // The lookup of rows by key is needed only while counting; the rows of keys named by numbers take their
    // keys here.
    void EndCounting();
    // Finds the rows by a number that names each key alone and is read where the key is not (the handle of
    // an item in what refers to it), in a table of four bytes a number: counting then reads no key, where a
    // lookup by address reads every key, each a cache miss after the one that finds it, and hashes it at
    // random. The rows' keys, keyOf(number), are taken at EndCounting. Such a result counts with CountOf and
    // CountSessionOf only, and adds only its own EmptyPart's parts.
    void NameKeysBy(const void* (*keyOf)(std::uint32_t number));

    int GoalCount() const { return static_cast<int>(GoalNames.size()); }
    std::int32_t GoalCountOf(std::uint32_t row, int goal) const {
        return GoalCounts[row * GoalNames.size() + static_cast<std::size_t>(goal)];
    }

    TSortVector<TTableRow> Rows;
    std::vector<std::int32_t> GoalCounts; // GoalCount() per row, row after row
    std::vector<std::string> GoalNames;
    std::int64_t Total = 0;    // counted sessions (hits): the denominator of the first "%"
    double TotalBandwidth = 0; // megabytes: the denominator of the bandwidth "%"
    int Mode = 0;              // what the report counts, for reports that count several things
    // Key items that the report made for itself rather than taking them from the model; they live as long
    // as the rows.
    std::shared_ptr<const void> OwnedKeys;

private:
    // The position of the key's row, made when the key is new.
    std::uint32_t RowOf(const void* key);
    // The same for the key the number names, its row made without its key.
    std::uint32_t NamedRowOf(std::uint32_t number);
    // Makes the key's row at the end.
    std::uint32_t AddRow(const void* key);
    // Adds one to the row at `at` with the megabytes, the bounce and the goals reached.
    void CountAt(std::uint32_t at, double megabytes, bool bounce, const TArrayOfBoolean& goals);

    TIdentityIndex index_;
    const void* (*keyOf_)(std::uint32_t) = nullptr;
    // Rows by their keys' numbers, up to a span of numbers (a part's spans none); the numbers beyond in a
    // table by hash.
    TRowsByNumber rowByNumber_;
    TNumberIndex numberIndex_;
    TSortVector<std::uint32_t> rowNumbers_; // the rows' numbers, in the rows' order
};

// Megabytes as reports show them.
inline double Megabytes(std::uint64_t bytes) {
    return static_cast<double>(bytes) / 1048576.0;
}

// Exactly one distinct page and no distinct file.
bool IsBounce(TSessionItem& session);

} // namespace qfo
