// Interning of log texts as a load does it: a hash lookup per text while the list fills, one sort at the end.
// Arguments: texts interned, distinct values among them.
#include "model/TextItem.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A minimal concrete item type, so the template list can be instantiated.
class TStemItem : public qfo::TTextItem {
public:
    using TTextItem::TTextItem;
};

class TStemList : public qfo::TTextItemList<TStemItem> {
public:
    using TTextItemList::TTextItemList;
};

// Stem-like texts one after the other in one buffer, as a log buffer holds them; values in random order.
struct TSample {
    std::string bytes;
    std::vector<std::string_view> texts;
};

// Samples are cached by count and reused by later runs; the generator is seeded with the count, so
// the same count always yields the same texts.
const TSample& Sample(std::int64_t count, std::int64_t distinct) {
    static std::vector<std::pair<std::int64_t, TSample>> cache;
    for (const auto& [key, sample] : cache)
        if (key == count)
            return sample;
    TSample sample;
    std::vector<std::size_t> offsets;
    std::mt19937_64 random(count);
    sample.bytes.reserve(static_cast<std::size_t>(count) * 40);
    for (std::int64_t i = 0; i < count; ++i) {
        // Each value is in [0, distinct), so at most distinct different texts appear among count.
        const std::uint64_t value = random() % distinct;
        offsets.push_back(sample.bytes.size());
        // The text depends only on the value, so equal values give equal texts: value 10 gives
        // "/section10/page-79190.html".
        sample.bytes +=
            "/section" + std::to_string(value % 97) + "/page-" + std::to_string(value * 7919) + ".html";
    }
    // A final end offset, so each text's length is the gap to the next offset.
    offsets.push_back(sample.bytes.size());
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i)
        sample.texts.emplace_back(sample.bytes.data() + offsets[i], offsets[i + 1] - offsets[i]);
    return cache.emplace_back(count, std::move(sample)).second;
}

void BM_InternAndSortOnce(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::int64_t distinct = state.range(1);
    const TSample& sample = Sample(count, distinct);
    std::size_t arenaBytes = 0;
    for (auto _ : state) {
        // Making the list and reserving its capacity happen outside the timed region; only
        // interning and the final sort are measured.
        state.PauseTiming();
        auto list = std::make_unique<TStemList>();
        list->SetSorted(true);
        list->SetCapacity(static_cast<int>(distinct));
        state.ResumeTiming();

        // During bulk mode each text costs one hash lookup; EndBulk then sorts the list once.
        list->BeginBulk(static_cast<std::size_t>(distinct));
        for (const std::string_view text : sample.texts)
            benchmark::DoNotOptimize(list->FindOrAddKey(text));
        list->EndBulk();

        state.PauseTiming();
        // More items than distinct values would mean one text got two items.
        if (list->Count() > distinct)
            state.SkipWithError("texts interned twice");
        arenaBytes = list->Texts().BytesReserved();
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    // The iteration-invariant rate inverted gives the time spent per text rather than texts per
    // second.
    state.counters["ns_per_text"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Taken from the last iteration, divided by the number of distinct values.
    state.counters["arena_bytes_per_distinct"] =
        static_cast<double>(arenaBytes) / static_cast<double>(distinct);
}

// Each iteration interns millions of texts, so the iteration count is fixed at three.
BENCHMARK(BM_InternAndSortOnce)
    ->Args({1'000'000, 200'000})
    ->Args({5'000'000, 1'000'000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
