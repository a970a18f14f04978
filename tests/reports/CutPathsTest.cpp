#include "reports/CutPaths.h"

#include "model/CsUriStem.h"
#include "reports/TableResult.h"

#include <gtest/gtest.h>
#include <map>

namespace qfo {
namespace {

TEST(CutPaths, EachSequenceIsStoredOnceAndKeepsItsRun) {
    TCsUriStemList stems;
    std::vector<TCsUriStemItem*> all;
    for (int i = 0; i < 50; ++i)
        all.push_back(stems.FindOrAddKey("/" + std::to_string(i)));
    // Sequences of every length from 0 to 50 (longer than the first blocks), at several starts, many
    // times over: the store grows its blocks and its index while earlier runs stay where they are.
    TCutPaths paths;
    std::map<std::pair<int, int>, TCutPaths::TRun> runs;
    for (int round = 0; round < 3; ++round)
        for (int length = 0; length <= 50; ++length)
            for (int start = 0; start + length <= 50; start += 7) {
                const std::span<TCsUriStemItem* const> sequence(all.data() + start, length);
                const TCutPaths::TRun run = paths.FindOrAdd(sequence);
                const auto key = std::pair(length == 0 ? 0 : start, length);
                const auto [at, added] = runs.emplace(key, run);
                EXPECT_EQ(at->second, run) << start << " " << length;
                EXPECT_TRUE(std::ranges::equal(TCutPaths::StemsOf(run), sequence)) << start << " " << length;
            }
    // Packed at the end, the rows' runs keep their stems in one block.
    std::vector<TTableRow> rows;
    for (const auto& [key, run] : runs)
        rows.push_back({run, 1});
    paths.EndCounting(rows);
    std::size_t at = 0;
    for (const auto& [key, run] : runs) {
        const std::span<const TCsUriStemItem* const> moved =
            TCutPaths::StemsOf(static_cast<TCutPaths::TRun>(rows[at++].Key));
        EXPECT_TRUE(std::ranges::equal(moved, std::span(all.data() + key.first, key.second)))
            << key.first << " " << key.second;
    }
}

} // namespace
} // namespace qfo
