#include "loading/SessionGrouping.h"

#include <algorithm>
#include <numeric>

namespace qfo {
namespace {

struct TSeedOrder {
    std::uint64_t VisitorAndClient;
    std::int64_t Millis;
    std::uint32_t Index;
};

std::vector<std::uint32_t> FirstPassOrder(const std::vector<TSessionSeed>& seeds) {
    std::vector<TSeedOrder> keys(seeds.size());
    for (std::uint32_t i = 0; i < seeds.size(); ++i)
        keys[i] = {std::uint64_t{seeds[i].VisitorID} << 32 | seeds[i].Client, seeds[i].Millis, i};
    std::sort(keys.begin(), keys.end(), [](const TSeedOrder& a, const TSeedOrder& b) {
        if (a.VisitorAndClient != b.VisitorAndClient)
            return a.VisitorAndClient < b.VisitorAndClient;
        if (a.Millis != b.Millis)
            return a.Millis < b.Millis;
        return a.Index < b.Index;
    });
    std::vector<std::uint32_t> order(seeds.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].Index;
    return order;
}

TSessionGroup StartGroup(const std::vector<TSessionSeed>& seeds, std::uint32_t seed) {
    TSessionGroup group;
    group.Members.push_back(seed);
    group.First = seed;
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
                const std::vector<TSessionSeed>& seeds, const TSessionGrouping& rules) {
    const std::uint32_t none = rules.NoVisitorID;
    const bool sameVisitor = seed.VisitorID != none && seed.VisitorID == running.VisitorID;
    const bool sameClient =
        seed.Client == seeds[running.First].Client &&
        (seed.VisitorID == none || running.VisitorID == none || seed.VisitorID == running.VisitorID);
    return (sameVisitor || sameClient) && MinutesBetween(seed.Millis, lastMillis) < rules.TimeoutMinutes;
}

bool JoinsClient(const TSessionGroup& running, const TSessionSeed& seed,
                 const std::vector<TSessionSeed>& seeds, const TSessionGrouping& rules) {
    return seeds[running.First].Client == seed.Client ||
           (running.VisitorID == seed.VisitorID && running.VisitorID != rules.NoVisitorID);
}

void FirstPass(const std::vector<TSessionSeed>& seeds, const TSessionGrouping& rules, TSessionSets& sets) {
    const std::vector<std::uint32_t> order = FirstPassOrder(seeds);
    TSessionGroup timed = StartGroup(seeds, order[0]);
    TSessionGroup client = StartGroup(seeds, order[0]);
    std::int64_t lastMillis = seeds[order[0]].Millis;
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::uint32_t index = order[i];
        const TSessionSeed& seed = seeds[index];
        if (JoinsTimed(timed, lastMillis, seed, seeds, rules)) {
            timed.Members.push_back(index);
            client.Members.push_back(index);
            TakeOver(timed, seed, rules);
            TakeOver(client, seed, rules);
        } else {
            sets.Timed.push_back(std::move(timed));
            timed = StartGroup(seeds, index);
            if (JoinsClient(client, seed, seeds, rules)) {
                client.Members.push_back(index);
            } else {
                sets.Client.push_back(std::move(client));
                client = StartGroup(seeds, index);
            }
        }
        // The running session's last hit is the one that joined last.
        lastMillis = seed.Millis;
    }
    sets.Timed.push_back(std::move(timed));
    sets.Client.push_back(std::move(client));
}

void SecondPass(const std::vector<TSessionSeed>& seeds, const TSessionGrouping& rules, TSessionSets& sets) {
    std::vector<std::uint32_t> order(sets.Client.size());
    std::iota(order.begin(), order.end(), 0u);
    const auto& groups = sets.Client;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const TSessionGroup& x = groups[a];
        const TSessionGroup& y = groups[b];
        if (x.VisitorID != y.VisitorID)
            return x.VisitorID < y.VisitorID;
        if (seeds[x.First].Millis != seeds[y.First].Millis)
            return seeds[x.First].Millis < seeds[y.First].Millis;
        return a < b;
    });
    std::vector<TSessionGroup> regrouped;
    regrouped.reserve(groups.size());
    for (const std::uint32_t index : order) {
        TSessionGroup& group = sets.Client[index];
        if (!regrouped.empty() && group.VisitorID != rules.NoVisitorID &&
            group.VisitorID == regrouped.back().VisitorID) {
            auto& members = regrouped.back().Members;
            members.insert(members.end(), group.Members.begin(), group.Members.end());
        } else {
            regrouped.push_back(std::move(group));
        }
    }
    sets.Client = std::move(regrouped);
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
