// Clients as a load meets them: the city table read at start-up, one range lookup per new address, the
// client list and reverse-DNS cache filled by address, and the cache entries attached to a finished load's
// clients. Arguments of the client benchmark: hits, distinct addresses among them; of the attaching one:
// clients, how many of them the cache knows already.
#include "model/BinaryData.h"
#include "model/CountryIPRangeList.h"
#include "model/DomainList.h"
#include "model/ResolvedDomainList.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace qfo;

// A table the size of the shipped one: 170,000 cities and 3,400,000 ranges.
const std::string& CityTable() {
    // Built once with a fixed seed, so every run sees the same table. It holds the city count,
    // each city's country text and name, then the range count, each range's start address and city
    // index. The starts go up by 1263: the last one, 3,399,999 × 1263 = 4,294,198,737, is still
    // below 2^32, so they ascend without wrapping.
    static const std::string bytes = [] {
        constexpr int Cities = 170000;
        constexpr int Ranges = 3400000;
        TBinaryWriter file;
        file.WriteInt32(Cities);
        for (int i = 0; i < Cities; ++i) {
            // The country texts cycle through 100 codes.
            file.WriteCountedText("GB" + std::to_string(i % 100));
            file.WriteCountedText("City " + std::to_string(i));
        }
        file.WriteInt32(Ranges);
        std::mt19937 random(1);
        for (int i = 0; i < Ranges; ++i) {
            file.WriteUInt32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(i) * 1263));
            file.WriteInt32(static_cast<std::int32_t>(random() % Cities));
        }
        return file.Take();
    }();
    return bytes;
}

void BM_LoadCityTable(benchmark::State& state) {
    const std::string& bytes = CityTable();
    for (auto _ : state)
        IPRangeList.LoadFromBytes(bytes, "ip2city.dat");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadCityTable)->Unit(benchmark::kMillisecond);

void BM_LookupCity(benchmark::State& state) {
    IPRangeList.LoadFromBytes(CityTable(), "ip2city.dat");
    std::mt19937 random(2);
    // The addresses are drawn before timing so that the random generator stays out of the measured
    // loop. The index wraps after 4096.
    std::vector<std::uint32_t> addresses(4096);
    for (auto& address : addresses)
        address = static_cast<std::uint32_t>(random());
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(IPRangeList.LookupCity(addresses[i++ % addresses.size()]));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_LookupCity);

void BM_InternClients(benchmark::State& state) {
    IPRangeList.LoadFromBytes(CityTable(), "ip2city.dat");
    const auto hits = state.range(0);
    const auto distinct = static_cast<std::uint32_t>(state.range(1));
    std::mt19937 random(3);
    std::vector<TIPAddress> addresses(static_cast<std::size_t>(hits));
    // Values below distinct are multiplied by an odd number modulo 2^32. Different values
    // therefore stay different addresses, spread over the whole address space, giving at most
    // distinct addresses.
    for (auto& address : addresses)
        address.SetIPv4(static_cast<std::uint32_t>(random() % distinct) * 2654435761u);
    for (auto _ : state) {
        // Fresh lists in each iteration, so every iteration adds all its clients from empty.
        TDomainList clients;
        TCityList cities(TOwnership::Refers);
        TResolvedDomainList cache;
        clients.SetSorted(true);
        cities.SetSorted(true);
        // The client list and the cache are sized for the distinct addresses up front.
        clients.BeginBulk(distinct);
        cities.BeginBulk();
        cache.BeginBulkAdd(distinct);
        for (const TIPAddress& address : addresses) {
            bool added = false;
            TDomainItem* client = clients.FindOrAddIP(address, &added);
            // Only the first time an address is seen does it get a cache entry and a city lookup;
            // later hits only find the client.
            if (added) {
                client->Resolved = cache.FindOrAdd(address);
                client->City = cities.FindOrAdd(IPRangeList.FindCity(address));
            }
        }
        // The bulk phases end in the reverse order of their start.
        cache.EndBulkAdd();
        cities.EndBulk();
        clients.EndBulk();
        benchmark::DoNotOptimize(clients.Count());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * hits));
}
BENCHMARK(BM_InternClients)->Args({1000000, 20000})->Args({1000000, 200000})->Unit(benchmark::kMillisecond);

void BM_AttachEntries(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto known = static_cast<std::size_t>(state.range(1));
    std::vector<std::unique_ptr<TDomainItem>> owned;
    for (std::size_t i = 0; i < count; ++i) {
        TIPAddress address;
        // The same odd multiplier gives each of the count clients its own address.
        address.SetIPv4(static_cast<std::uint32_t>(i) * 2654435761u);
        owned.push_back(TDomainItem::CreateByAddress(address));
    }
    // A finished load's client list: in address order, each client in a slot made in reading order.
    std::vector<TDomainItem*> clients;
    for (const auto& client : owned)
        clients.push_back(client.get());
    // owned keeps creation order while clients is in address order, so walking the list does not
    // follow the order of allocation.
    std::sort(clients.begin(), clients.end(), [](const TDomainItem* a, const TDomainItem* b) {
        return CompareIPs(a->Address, b->Address) < 0;
    });
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<TResolvedDomainList>();
        cache->BeginBulkAdd(known);
        // i × count / known spreads the known addresses evenly: with 350,600 clients and 100,000
        // known, about every 3.5th client. With known 0 the loop does not run, so nothing is
        // divided.
        for (std::size_t i = 0; i < known; ++i)
            cache->FindOrAdd(clients[i * count / known]->Address);
        // Cleared so each iteration attaches every entry from scratch.
        for (TDomainItem* client : clients)
            client->Resolved = nullptr;
        state.ResumeTiming();
        cache->AttachEntries(clients);
        state.PauseTiming();
        // The cache is destroyed outside the timed part.
        cache.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_AttachEntries)
    ->Args({350600, 0})
    ->Args({350600, 100000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
