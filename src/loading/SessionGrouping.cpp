#include "loading/SessionGrouping.h"

#include "model/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <utility>

namespace qfo {
namespace {

// Stable LSD radix sort of values by their bits from lowBit up, eleven bits a pass; a pass whose digit is the
// same in every value is skipped. Each pass is cut into parts on threads: each part counts its digits and
// places its values after those of the parts before it, so values with equal sort bits keep their order.
void RadixSortHighBits(std::vector<std::uint64_t>& values, int lowBit) {
    constexpr int Bits = 11;
    constexpr std::uint64_t Mask = (std::uint64_t{1} << Bits) - 1;
    constexpr std::size_t Parts = 4;
    std::uint64_t varying = 0;
    for (const std::uint64_t value : values)
        varying |= value ^ values[0];
    std::vector<std::uint64_t> sorted;
    std::vector<std::uint32_t> places(Parts << Bits);
    const auto inParts = [&](auto work) {
        ParallelFor(
            Parts,
            [&](std::size_t begin, std::size_t end) {
                for (std::size_t part = begin; part < end; ++part)
                    work(part, values.size() * part / Parts, values.size() * (part + 1) / Parts);
            },
            1);
    };
    for (int shift = lowBit; shift < 64; shift += Bits) {
        if ((varying >> shift & Mask) == 0)
            continue;
        sorted.resize(values.size());
        std::fill(places.begin(), places.end(), 0u);
        inParts([&](std::size_t part, std::size_t begin, std::size_t end) {
            std::uint32_t* counts = places.data() + (part << Bits);
            for (std::size_t i = begin; i < end; ++i)
                ++counts[values[i] >> shift & Mask];
        });
        std::uint32_t next = 0;
        for (std::size_t digit = 0; digit <= Mask; ++digit)
            for (std::size_t part = 0; part < Parts; ++part)
                next += std::exchange(places[(part << Bits) + digit], next);
        inParts([&](std::size_t part, std::size_t begin, std::size_t end) {
            std::uint32_t* next = places.data() + (part << Bits);
            for (std::size_t i = begin; i < end; ++i)
                sorted[next[values[i] >> shift & Mask]++] = values[i];
        });
        values.swap(sorted);
    }
}

// The seed indexes in the order of visitor ID, client and arrival: each index travels with its key in the
// bits above it, sorted by client and then, stably, by visitor ID.
std::vector<std::uint32_t> OrderByVisitorAndClient(const std::vector<TSessionSeed>& seeds) {
    const int indexBits = std::bit_width(seeds.size() - 1);
    const std::uint64_t indexMask = (std::uint64_t{1} << indexBits) - 1;
    std::vector<std::uint64_t> keyed(seeds.size());
    std::atomic<std::uint32_t> visitors = 0;
    ParallelFor(seeds.size(), [&](std::size_t begin, std::size_t end) {
        std::uint32_t partVisitors = 0;
        for (std::size_t i = begin; i < end; ++i) {
            keyed[i] = std::uint64_t{seeds[i].Client} << indexBits | i;
            partVisitors |= seeds[i].VisitorID ^ seeds[0].VisitorID;
        }
        visitors |= partVisitors;
    });
    RadixSortHighBits(keyed, indexBits);
    if (visitors != 0) {
        ParallelFor(seeds.size(), [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                keyed[i] = std::uint64_t{seeds[keyed[i] & indexMask].VisitorID} << indexBits |
                           (keyed[i] & indexMask);
        });
        RadixSortHighBits(keyed, indexBits);
    }
    std::vector<std::uint32_t> order(seeds.size());
    ParallelFor(seeds.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            order[i] = static_cast<std::uint32_t>(keyed[i] & indexMask);
    });
    return order;
}

TSessionGroup StartGroup(const TSessionSeed& seed, std::uint32_t index, std::uint32_t begin) {
    TSessionGroup group;
    group.Begin = begin;
    group.First = index;
    group.Client = seed.Client;
    group.VisitorID = seed.VisitorID;
    group.Resolution = seed.Resolution;
    group.Tagged = seed.Tagged;
    group.HasCookie = seed.HasCookie;
    return group;
}

// What a session lacks it takes from a seed that joined it through the time-out rule.
void TakeOver(TSessionGroup& group, const TSessionSeed& seed, const TSessionGrouping& rules) {
    if (group.VisitorID == rules.NoVisitorID)
        group.VisitorID = seed.VisitorID;
    if (group.Resolution == rules.UnknownResolution)
        group.Resolution = seed.Resolution;
    if (!group.Tagged)
        group.Tagged = seed.Tagged;
    if (!group.HasCookie)
        group.HasCookie = seed.HasCookie;
}

bool JoinsTimed(const TSessionGroup& running, std::int64_t lastMillis, const TSessionSeed& seed,
                const TSessionGrouping& rules) {
    const std::uint32_t none = rules.NoVisitorID;
    const bool sameVisitor = seed.VisitorID != none && seed.VisitorID == running.VisitorID;
    const bool sameClient =
        seed.Client == running.Client &&
        (seed.VisitorID == none || running.VisitorID == none || seed.VisitorID == running.VisitorID);
    return (sameVisitor || sameClient) && MinutesBetween(seed.Millis, lastMillis) < rules.TimeoutMinutes;
}

bool JoinsClient(const TSessionGroup& running, const TSessionSeed& seed, const TSessionGrouping& rules) {
    return running.Client == seed.Client ||
           (running.VisitorID == seed.VisitorID && running.VisitorID != rules.NoVisitorID);
}

bool SameVisitorAndClient(const TSessionSeed& a, const TSessionSeed& b) {
    return a.Client == b.Client && a.VisitorID == b.VisitorID;
}

// Visitor ID, client, time, arrival: a strict order, so any correct sort gives this one result. The runs of
// one visitor ID and client of the order by visitor ID, client and arrival are sorted by time, on a few
// threads: lines come in reading order, so many runs are in time order already.
std::vector<std::uint32_t> FirstPassOrder(const std::vector<TSessionSeed>& seeds) {
    std::vector<std::uint32_t> order = OrderByVisitorAndClient(seeds);
    const std::size_t count = order.size();
    // Parts are cut where runs start, before any part rewrites its runs.
    constexpr std::size_t Parts = 16;
    std::vector<std::size_t> cuts;
    for (std::size_t part = 0; part <= Parts; ++part) {
        std::size_t i = std::max(count * part / Parts, cuts.empty() ? 0 : cuts.back());
        while (i > 0 && i < count && SameVisitorAndClient(seeds[order[i - 1]], seeds[order[i]]))
            ++i;
        cuts.push_back(i);
    }
    const auto sortRuns = [&](std::size_t partBegin, std::size_t partEnd) {
        std::vector<std::pair<std::int64_t, std::uint32_t>> run; // time and seed
        for (std::size_t begin = partBegin; begin < partEnd;) {
            run.clear();
            bool inTime = true;
            do {
                const std::uint32_t index = order[begin + run.size()];
                if (!run.empty()) {
                    if (!SameVisitorAndClient(seeds[order[begin]], seeds[index]))
                        break;
                    inTime = inTime && run.back().first <= seeds[index].Millis;
                }
                run.emplace_back(seeds[index].Millis, index);
            } while (begin + run.size() < partEnd);
            if (!inTime)
                std::sort(run.begin(), run.end());
            for (const auto& [millis, index] : run)
                order[begin++] = index;
        }
    };
    ParallelFor(
        Parts,
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t part = begin; part < end; ++part)
                sortRuns(cuts[part], cuts[part + 1]);
        },
        1);
    return order;
}

// Both sets' sessions are runs of the first-pass order.
void FirstPass(const std::vector<TSessionSeed>& seeds, const TSessionGrouping& rules, TSessionSets& sets) {
    const std::vector<std::uint32_t>& order = sets.Timed.Members = FirstPassOrder(seeds);
    // Sessions are far fewer than seeds: room for the most there can be costs only the pages used.
    sets.Timed.Groups.reserve(order.size());
    sets.Client.Groups.reserve(order.size());
    TSessionGroup timed = StartGroup(seeds[order[0]], order[0], 0);
    TSessionGroup client = timed;
    std::int64_t lastMillis = seeds[order[0]].Millis;
    constexpr std::uint32_t LookAhead = 32;
    for (std::uint32_t i = 1; i < order.size(); ++i) {
        if (i + LookAhead < order.size())
            __builtin_prefetch(&seeds[order[i + LookAhead]]);
        const TSessionSeed& seed = seeds[order[i]];
        if (JoinsTimed(timed, lastMillis, seed, rules)) {
            TakeOver(timed, seed, rules);
            TakeOver(client, seed, rules);
        } else {
            timed.End = i;
            sets.Timed.Groups.push_back(timed);
            timed = StartGroup(seed, order[i], i);
            if (!JoinsClient(client, seed, rules)) {
                client.End = i;
                client.OneTimed = client.Begin == sets.Timed.Groups.back().Begin;
                sets.Client.Groups.push_back(client);
                client = StartGroup(seed, order[i], i);
            }
        }
        // The running session's last hit is the one that joined last.
        lastMillis = seed.Millis;
    }
    timed.End = client.End = static_cast<std::uint32_t>(order.size());
    client.OneTimed = client.Begin == timed.Begin;
    sets.Timed.Groups.push_back(timed);
    sets.Client.Groups.push_back(client);
    sets.Client.Members = order;
    sets.FirstPassClients = sets.Client.Groups.size();
}

void SecondPass(const std::vector<TSessionSeed>& seeds, const TSessionGrouping& rules, TSessionSets& sets) {
    const TSessionSet firstPass = std::move(sets.Client);
    const auto& groups = firstPass.Groups;
    // Visitor ID, start time, first-pass order.
    struct TStart {
        std::uint32_t VisitorID;
        std::uint32_t Group;
        std::int64_t Millis;
    };
    std::vector<TStart> order(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        order[i] = {groups[i].VisitorID, static_cast<std::uint32_t>(i), seeds[groups[i].First].Millis};
    std::sort(order.begin(), order.end(), [](const TStart& a, const TStart& b) {
        if (a.VisitorID != b.VisitorID)
            return a.VisitorID < b.VisitorID;
        if (a.Millis != b.Millis)
            return a.Millis < b.Millis;
        return a.Group < b.Group;
    });
    TSessionSet& regrouped = sets.Client;
    regrouped.Groups.clear();
    regrouped.Members.clear();
    regrouped.Members.reserve(firstPass.Members.size());
    for (const TStart& start : order) {
        const TSessionGroup& group = groups[start.Group];
        const bool joins = !regrouped.Groups.empty() && group.VisitorID != rules.NoVisitorID &&
                           group.VisitorID == regrouped.Groups.back().VisitorID;
        if (!joins) {
            regrouped.Groups.push_back(group);
            regrouped.Groups.back().Begin = static_cast<std::uint32_t>(regrouped.Members.size());
        } else {
            regrouped.Groups.back().OneTimed = false;
        }
        const auto members = firstPass.MembersOf(group);
        regrouped.Members.insert(regrouped.Members.end(), members.begin(), members.end());
        regrouped.Groups.back().End = static_cast<std::uint32_t>(regrouped.Members.size());
    }
}

} // namespace

std::int64_t MinutesBetween(std::int64_t a, std::int64_t b) {
    return (a > b ? a - b : b - a) / 60'000;
}

TSessionSets GroupSessions(const std::vector<TSessionSeed>& seeds, const TSessionGrouping& rules) {
    TSessionSets sets;
    if (seeds.empty())
        return sets;
    FirstPass(seeds, rules, sets);
    if (rules.SecondPass)
        SecondPass(seeds, rules, sets);
    return sets;
}

} // namespace qfo
