/*
 * Tests TCutPaths, which stores sequences of stem pointers once each. FindOrAdd returns the same
 * TRun for equal sequences, StemsOf gives the stems of a run back, and EndCounting repacks the
 * runs held as table row keys. One test checks that runs stay readable while the store grows. The
 * other checks that threads calling FindOrAdd at the same time agree on one run per sequence.
 */
#include "reports/CutPaths.h"

#include "model/CsUriStem.h"
#include "reports/TableResult.h"

#include <gtest/gtest.h>
#include <map>
#include <thread>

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
    // Every empty sequence is keyed (0, 0) whatever its start, so all empty spans must share one
    // run.
    std::map<std::pair<int, int>, TCutPaths::TRun> runs;
    for (int round = 0; round < 3; ++round)
        for (int length = 0; length <= 50; ++length)
            for (int start = 0; start + length <= 50; start += 7) {
                const std::span<TCsUriStemItem* const> sequence(all.data() + start, length);
                const TCutPaths::TRun run = paths.FindOrAdd(sequence);
                const auto key = std::pair(length == 0 ? 0 : start, length);
                // emplace keeps the first run seen for a key. In rounds 1 and 2, for example start
                // 7 with length 3, the new run must equal the one from round 0.
                const auto [at, added] = runs.emplace(key, run);
                EXPECT_EQ(at->second, run) << start << " " << length;
                EXPECT_TRUE(std::ranges::equal(TCutPaths::StemsOf(run), sequence)) << start << " " << length;
            }
    // Packed at the end, the rows' runs keep their stems in one block.
    std::vector<TTableRow> rows;
    // The map iterates in key order, and the loop below walks rows by that same order after
    // EndCounting.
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

// Four threads each ask 50 times for the 39 two-stem windows, so each list holds 1,950 runs. Every
// list must match thread 0's element by element.
TEST(CutPaths, ThreadsThatCountTogetherShareOneRunPerSequence) {
    TCsUriStemList stems;
    std::vector<TCsUriStemItem*> all;
    for (int i = 0; i < 40; ++i)
        all.push_back(stems.FindOrAddKey("/" + std::to_string(i)));
    TCutPaths paths;
    constexpr int Threads = 4;
    std::vector<std::vector<TCutPaths::TRun>> found(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                for (int start = 0; start < 39; ++start)
                    found[t].push_back(
                        paths.FindOrAdd(std::span<TCsUriStemItem* const>(all.data() + start, 2)));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < Threads; ++t)
        EXPECT_EQ(found[t], found[0]);
    for (int start = 0; start < 39; ++start)
        EXPECT_TRUE(std::ranges::equal(TCutPaths::StemsOf(found[0][static_cast<std::size_t>(start)]),
                                       std::span(all.data() + start, 2)));
}

} // namespace
} // namespace qfo
