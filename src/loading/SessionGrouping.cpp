#include "loading/SessionGrouping.h"

#include <algorithm>
#include <numeric>

namespace qfo {
namespace {

// Stable counting sort of the indexes by a 32-bit key, sixteen bits a pass; a pass whose digit is the same
// for every key is skipped.
template <class KeyOf>
void StableSortByKey(std::vector<std::uint32_t>& indexes, KeyOf keyOf) {
    std::uint32_t highest = 0;
    for (const std::uint32_t index : indexes)
        highest = std::max(highest, keyOf(index));
    std::vector<std::uint32_t> sorted(indexes.size());
    std::vector<std::uint32_t> starts;
    for (int shift = 0; shift < 32 && (highest >> shift) != 0; shift += 16) {
        starts.assign(1u << 16, 0);
        for (const std::uint32_t index : indexes)
            ++starts[keyOf(index) >> shift & 0xFFFF];
        std::exclusive_scan(starts.begin(), starts.end(), starts.begin(), 0u);
        for (const std::uint32_t index : indexes)
            sorted[starts[keyOf(index) >> shift & 0xFFFF]++] = index;
        indexes.swap(sorted);
    }
}

// Visitor ID, client, time, arrival: a strict order, so any correct sort gives this one result. Lines come
// in reading order, so after the stable passes by client and visitor ID each client's lines are mostly in
// time order already.
std::vector<std::uint32_t> FirstPassOrder(const std::vector<TSessionSeed>& seeds) {
    std::vector<std::uint32_t> order(seeds.size());
    std::iota(order.begin(), order.end(), 0u);
    StableSortByKey(order, [&](std::uint32_t i) { return seeds[i].Client; });
    StableSortByKey(order, [&](std::uint32_t i) { return seeds[i].VisitorID; });
    const auto byTime = [&](std::uint32_t a, std::uint32_t b) {
        return seeds[a].Millis != seeds[b].Millis ? seeds[a].Millis < seeds[b].Millis : a < b;
    };
    for (std::size_t begin = 0; begin < order.size();) {
        const TSessionSeed& first = seeds[order[begin]];
        std::size_t end = begin + 1;
        while (end < order.size() && seeds[order[end]].Client == first.Client &&
               seeds[order[end]].VisitorID == first.VisitorID)
            ++end;
        if (!std::is_sorted(order.begin() + begin, order.begin() + end, byTime))
            std::sort(order.begin() + begin, order.begin() + end, byTime);
        begin = end;
    }
    return order;
}

TSessionGroup StartGroup(const std::vector<TSessionSeed>& seeds, std::uint32_t seed, std::uint32_t begin) {
    TSessionGroup group;
    group.Begin = begin;
    group.First = seed;
    group.Client = seeds[seed].Client;
    group.VisitorID = seeds[seed].VisitorID;
    group.Resolution = seeds[seed].Resolution;
    group.Tagged = seeds[seed].Tagged;
    group.HasCookie = seeds[seed].HasCookie;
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

// Both sets' sessions are runs of the first-pass order.
void FirstPass(const std::vector<TSessionSeed>& seeds, const TSessionGrouping& rules, TSessionSets& sets) {
    sets.Timed.Members = FirstPassOrder(seeds);
    const std::vector<std::uint32_t>& order = sets.Timed.Members;
    TSessionGroup timed = StartGroup(seeds, order[0], 0);
    TSessionGroup client = StartGroup(seeds, order[0], 0);
    std::int64_t lastMillis = seeds[order[0]].Millis;
    for (std::uint32_t i = 1; i < order.size(); ++i) {
        const TSessionSeed& seed = seeds[order[i]];
        if (JoinsTimed(timed, lastMillis, seed, rules)) {
            TakeOver(timed, seed, rules);
            TakeOver(client, seed, rules);
        } else {
            timed.End = i;
            sets.Timed.Groups.push_back(timed);
            timed = StartGroup(seeds, order[i], i);
            if (!JoinsClient(client, seed, rules)) {
                client.End = i;
                sets.Client.Groups.push_back(client);
                client = StartGroup(seeds, order[i], i);
            }
        }
        // The running session's last hit is the one that joined last.
        lastMillis = seed.Millis;
    }
    timed.End = client.End = static_cast<std::uint32_t>(order.size());
    sets.Timed.Groups.push_back(timed);
    sets.Client.Groups.push_back(client);
    sets.Client.Members = order;
}

void SecondPass(const std::vector<TSessionSeed>& seeds, const TSessionGrouping& rules, TSessionSets& sets) {
    const TSessionSet firstPass = std::move(sets.Client);
    const auto& groups = firstPass.Groups;
    std::vector<std::uint32_t> order(groups.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const TSessionGroup& x = groups[a];
        const TSessionGroup& y = groups[b];
        if (x.VisitorID != y.VisitorID)
            return x.VisitorID < y.VisitorID;
        if (seeds[x.First].Millis != seeds[y.First].Millis)
            return seeds[x.First].Millis < seeds[y.First].Millis;
        return a < b;
    });
    TSessionSet& regrouped = sets.Client;
    regrouped.Groups.clear();
    regrouped.Members.clear();
    regrouped.Members.reserve(firstPass.Members.size());
    for (const std::uint32_t index : order) {
        const TSessionGroup& group = groups[index];
        const bool joins = !regrouped.Groups.empty() && group.VisitorID != rules.NoVisitorID &&
                           group.VisitorID == regrouped.Groups.back().VisitorID;
        if (!joins) {
            regrouped.Groups.push_back(group);
            regrouped.Groups.back().Begin = static_cast<std::uint32_t>(regrouped.Members.size());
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
