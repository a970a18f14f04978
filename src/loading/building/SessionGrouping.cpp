#include "loading/building/SessionGrouping.h"

#include "platform/FreeMemory.h"
#include "platform/ParallelFor.h"
#include "platform/Tasks.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <utility>

namespace qfo {
namespace {

// Walks along the first-pass order read seeds scattered over the array: each is asked for this many places
// ahead.
constexpr std::size_t SeedsAhead = 32;

// Asks for the seed at place `at` of the order, if it lies before `end`: places from there on may be another
// thread's to rewrite.
void FetchSeed(std::span<const TSessionSeed> seeds, const TLargeVector<std::uint32_t>& order, std::size_t at,
               std::size_t end) {
    if (at < end)
        __builtin_prefetch(&seeds[order[at]]);
}

// Stable LSD radix sort of values by their bits from lowBit up, eleven bits a pass; a pass whose digit is the
// same in every value is skipped. Each pass is cut into parts on threads: each part counts its digits and
// places its values after those of the parts before it, so values with equal sort bits keep their order.
void RadixSortHighBits(TLargeVector<std::uint64_t>& values, int lowBit) {
    constexpr int Bits = 11;
    constexpr std::uint64_t Mask = (std::uint64_t{1} << Bits) - 1;
    constexpr std::size_t Parts = 4;
    std::uint64_t varying = 0;
    for (const std::uint64_t value : values)
        varying |= value ^ values[0];
    TLargeVector<std::uint64_t> sorted;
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
TLargeVector<std::uint32_t> OrderByVisitorAndClient(std::span<const TSessionSeed> seeds) {
    const int indexBits = std::bit_width(seeds.size() - 1);
    const std::uint64_t indexMask = (std::uint64_t{1} << indexBits) - 1;
    TLargeVector<std::uint64_t> keyed(seeds.size());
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
    TLargeVector<std::uint32_t> order(seeds.size());
    ParallelFor(seeds.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            order[i] = static_cast<std::uint32_t>(keyed[i] & indexMask);
    });
    return order;
}

TSessionGroup StartGroup(const TSessionSeed& seed, std::uint32_t index, std::uint32_t begin) {
    TSessionGroup group{};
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
TLargeVector<std::uint32_t> FirstPassOrder(std::span<const TSessionSeed> seeds) {
    TLargeVector<std::uint32_t> order = OrderByVisitorAndClient(seeds);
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
                FetchSeed(seeds, order, begin + run.size() + SeedsAhead, partEnd);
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

// The sessions a walk along the first-pass order holds open.
struct TOpenSessions {
    TSessionGroup Timed{};
    TSessionGroup Client{};
    std::int64_t LastMillis = 0; // the time-out session's last hit: the seed that joined last
};

// The sessions a part's walk closed. Their room is set aside for the most sessions there can be, so it is
// taken in small pages: in huge pages, the parts walked side by side would take two whole ones each.
struct TPartClosed {
    TSparseVector<TSessionGroup> Timed;
    TSparseVector<TSessionGroup> Client;
};

// Both sets' sessions are runs of the first-pass order, found by walking it seed by seed. A walk may start
// anywhere: it opens both sessions at its first seed.
class TFirstPassWalk {
public:
    TFirstPassWalk(std::span<const TSessionSeed> seeds, const TLargeVector<std::uint32_t>& order,
                   const TSessionGrouping& rules)
        : seeds_(seeds)
        , order_(order)
        , rules_(rules) {}

    TOpenSessions OpenAt(std::uint32_t at) const {
        TOpenSessions open;
        open.Timed = open.Client = StartGroup(seeds_[order_[at]], order_[at], at);
        open.LastMillis = seeds_[order_[at]].Millis;
        return open;
    }

    // Takes the seeds [from, to) of the order into the open sessions, closing and opening sessions on the
    // way.
    void Walk(TOpenSessions& open, std::uint32_t from, std::uint32_t to, TPartClosed& closed) const {
        for (std::uint32_t at = from; at < to; ++at) {
            FetchSeed(seeds_, order_, at + SeedsAhead, order_.size());
            Step(open, at, closed);
        }
    }

    // Takes one seed; whether both sessions closed before it. Then the walk goes on from it just as a walk
    // that starts there: nothing before the seed bears on the sessions after it.
    bool Step(TOpenSessions& open, std::uint32_t at, TPartClosed& closed) const {
        const TSessionSeed& seed = seeds_[order_[at]];
        bool both = false;
        if (JoinsTimed(open.Timed, open.LastMillis, seed, rules_)) {
            TakeOver(open.Timed, seed, rules_);
            TakeOver(open.Client, seed, rules_);
        } else {
            if (!JoinsClient(open.Client, seed, rules_)) {
                Close(open, at, closed);
                open.Client = StartGroup(seed, order_[at], at);
                both = true;
            } else {
                open.Timed.End = at;
                closed.Timed.push_back(open.Timed);
            }
            open.Timed = StartGroup(seed, order_[at], at);
        }
        open.LastMillis = seed.Millis;
        return both;
    }

    // Takes the seed at `end`, or closes the sessions at the end of the order; whether both sessions closed
    // before `end`.
    bool Finish(TOpenSessions& open, std::uint32_t end, TPartClosed& closed) const {
        if (end < order_.size())
            return Step(open, end, closed);
        Close(open, end, closed);
        return true;
    }

    // Closes both open sessions before the seed at `end`.
    static void Close(TOpenSessions& open, std::uint32_t end, TPartClosed& closed) {
        open.Timed.End = open.Client.End = end;
        open.Client.OneTimed = open.Client.Begin == open.Timed.Begin;
        closed.Timed.push_back(open.Timed);
        closed.Client.push_back(open.Client);
    }

private:
    const std::span<const TSessionSeed> seeds_;
    const TLargeVector<std::uint32_t>& order_;
    const TSessionGrouping& rules_;
};

// A stretch [Begin, End) of the first-pass order walked on its own, as if the sessions closed before Begin.
struct TPart {
    std::uint32_t Begin = 0;
    std::uint32_t End = 0;
    TOpenSessions Open; // after the seed at End
    TPartClosed Closed; // the sessions that close before End, or at the end of the order
    bool Apart = false; // both sessions closed before End: the next part starts right
};

// Places where the order may be cut into about `count` parts: near even shares, each moved on to two
// neighbours that share neither their client nor a known visitor ID, where sessions nearly always end. The
// order is sorted by visitor ID and client, so the next pair with other ones is found by halving.
std::vector<std::uint32_t> CutsOf(std::span<const TSessionSeed> seeds,
                                  const TLargeVector<std::uint32_t>& order, const TSessionGrouping& rules,
                                  std::size_t count) {
    const auto apart = [&](const TSessionSeed& a, const TSessionSeed& b) {
        return a.Client != b.Client && (b.VisitorID == rules.NoVisitorID || b.VisitorID != a.VisitorID);
    };
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        return std::pair(seeds[a].VisitorID, seeds[a].Client) <
               std::pair(seeds[b].VisitorID, seeds[b].Client);
    };
    std::vector<std::uint32_t> cuts = {0};
    for (std::size_t part = 1; part < count; ++part) {
        std::size_t at = order.size() * part / count;
        if (at <= cuts.back())
            continue; // the last cut came after a long run of one visitor and client
        while (at < order.size() && !apart(seeds[order[at - 1]], seeds[order[at]]))
            at = std::upper_bound(order.begin() + at, order.end(), order[at], before) - order.begin();
        if (at >= order.size())
            break;
        cuts.push_back(static_cast<std::uint32_t>(at));
    }
    cuts.push_back(static_cast<std::uint32_t>(order.size()));
    return cuts;
}

// Parts' sessions are gathered this many at a time, each stretch's pages given back once copied, so that the
// sessions stand in memory about once while the pool copies them.
constexpr std::size_t GatherStretch = 32768;

// The sessions of the parts one after another, copied side by side; the parts' room goes back.
TLargeVector<TSessionGroup> Gather(std::vector<TSparseVector<TSessionGroup>*> parts) {
    struct TStretch {
        const TSessionGroup* Begin;
        const TSessionGroup* End;
        std::size_t At; // where it goes
    };
    std::vector<TStretch> stretches;
    std::size_t total = 0;
    for (const TSparseVector<TSessionGroup>* part : parts) {
        for (std::size_t begin = 0; begin < part->size(); begin += GatherStretch) {
            const std::size_t end = std::min(part->size(), begin + GatherStretch);
            stretches.push_back({part->data() + begin, part->data() + end, total + begin});
        }
        total += part->size();
    }
    // Left unwritten here: the threads that copy the stretches touch its pages first.
    TLargeVector<TSessionGroup> all(total);
    ForEachTaskInParallel(stretches.size(), [&](std::size_t i) {
        const TStretch& stretch = stretches[i];
        std::copy(stretch.Begin, stretch.End, all.begin() + static_cast<std::ptrdiff_t>(stretch.At));
        ReturnPages(stretch.Begin, stretch.End);
    });
    for (TSparseVector<TSessionGroup>* part : parts)
        TSparseVector<TSessionGroup>().swap(*part);
    return all;
}

// The parts after the first are walked side by side on the pool while this thread walks the first one and
// then takes the others in order. A part whose first seed does not start sessions of both sets in one walk
// along the whole order started wrong: this thread walks it again, going on from the sessions open there.
void FirstPass(std::span<const TSessionSeed> seeds, const TSessionGrouping& rules, std::size_t partCount,
               TSessionSets& sets) {
    const TLargeVector<std::uint32_t>& order = sets.Timed.Members = FirstPassOrder(seeds);
    const TFirstPassWalk walk(seeds, order, rules);
    const std::vector<std::uint32_t> cuts = CutsOf(seeds, order, rules, partCount);
    std::vector<TPart> parts(cuts.size() - 1);
    std::vector<TTask> walks(parts.size());
    // Room for the most sessions there can be costs only the pages used.
    const auto setAside = [](TPart& part) {
        part.Closed.Timed.reserve(part.End - part.Begin);
        part.Closed.Client.reserve(part.End - part.Begin);
    };
    for (std::size_t i = 0; i < parts.size(); ++i) {
        TPart& part = parts[i];
        part.Begin = cuts[i];
        part.End = cuts[i + 1];
        if (i == 0)
            continue;
        walks[i].Post(
            [&walk, &part, &setAside] {
                setAside(part);
                part.Open = walk.OpenAt(part.Begin);
                walk.Walk(part.Open, part.Begin + 1, part.End, part.Closed);
                part.Apart = walk.Finish(part.Open, part.End, part.Closed);
            },
            TTaskPriority::Urgent);
    }
    TOpenSessions open = walk.OpenAt(0);
    // Whether the part's own walk starts where the walk along the whole order starts sessions of both sets.
    bool startsRight = false; // the first part is walked here
    for (std::size_t i = 0; i < parts.size(); ++i) {
        TPart& part = parts[i];
        if (startsRight) {
            walks[i].Wait();
            open = part.Open;
            startsRight = part.Apart;
        } else {
            walks[i].Drop();
            part.Closed = {};
            setAside(part);
            walk.Walk(open, part.Begin + 1, part.End, part.Closed);
            startsRight = walk.Finish(open, part.End, part.Closed);
        }
    }
    std::vector<TSparseVector<TSessionGroup>*> timed;
    std::vector<TSparseVector<TSessionGroup>*> client;
    for (TPart& part : parts) {
        timed.push_back(&part.Closed.Timed);
        client.push_back(&part.Closed.Client);
    }
    sets.Timed.Groups = Gather(std::move(timed));
    sets.Client.Groups = Gather(std::move(client));
    // The client sessions' members are the time-out set's, in the same order: copied at the end (see
    // GroupSessions).
    sets.FirstPassClients = sets.Client.Groups.size();
}

void SecondPass(std::span<const TSessionSeed> seeds, const TSessionGrouping& rules, TSessionSets& sets) {
    const TLargeVector<TSessionGroup> groups = std::move(sets.Client.Groups);
    // The first pass's client sessions hold the time-out set's members.
    const std::span<const std::uint32_t> firstPassMembers = sets.Timed.Members;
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
    regrouped.Members.reserve(firstPassMembers.size());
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
        const auto members = firstPassMembers.subspan(group.Begin, group.End - group.Begin);
        regrouped.Members.insert(regrouped.Members.end(), members.begin(), members.end());
        regrouped.Groups.back().End = static_cast<std::uint32_t>(regrouped.Members.size());
    }
}

// Both sets; with no second pass the client set's members are left for CopyFirstPassMembers.
TSessionSets GroupLeavingClientMembers(std::span<const TSessionSeed> seeds, const TSessionGrouping& rules,
                                       std::size_t firstPassParts) {
    TSessionSets sets;
    if (seeds.empty())
        return sets;
    FirstPass(seeds, rules, firstPassParts, sets);
    if (rules.SecondPass)
        SecondPass(seeds, rules, sets);
    return sets;
}

void CopyFirstPassMembers(const TSessionGrouping& rules, TSessionSets& sets) {
    if (rules.SecondPass)
        return;
    const TLargeVector<std::uint32_t>& from = sets.Timed.Members;
    // Left unwritten here: the threads that copy the members touch its pages first.
    TLargeVector<std::uint32_t> members(from.size());
    ParallelFor(
        from.size(),
        [&](std::size_t begin, std::size_t end) {
            std::copy(from.begin() + static_cast<std::ptrdiff_t>(begin),
                      from.begin() + static_cast<std::ptrdiff_t>(end),
                      members.begin() + static_cast<std::ptrdiff_t>(begin));
        },
        GatherStretch);
    sets.Client.Members = std::move(members);
}

// Parts of 16,384 seeds and more pay for the hand-over to the pool.
std::size_t FirstPassParts(std::size_t seeds) {
    return std::clamp<std::size_t>(seeds / 16384, 1, 16);
}

} // namespace

std::int64_t MinutesBetween(std::int64_t a, std::int64_t b) {
    return (a > b ? a - b : b - a) / 60'000;
}

TSessionSets GroupSessions(std::span<const TSessionSeed> seeds, const TSessionGrouping& rules) {
    return GroupSessions(seeds, rules, FirstPassParts(seeds.size()));
}

TSessionSets GroupSessions(std::span<const TSessionSeed> seeds, const TSessionGrouping& rules,
                           std::size_t firstPassParts) {
    TSessionSets sets = GroupLeavingClientMembers(seeds, rules, firstPassParts);
    CopyFirstPassMembers(rules, sets);
    return sets;
}

TSessionSets GroupSessions(TLargeVector<TSessionSeed> seeds, const TSessionGrouping& rules) {
    TSessionSets sets = GroupLeavingClientMembers(seeds, rules, FirstPassParts(seeds.size()));
    TLargeVector<TSessionSeed>().swap(seeds);
    CopyFirstPassMembers(rules, sets);
    return sets;
}

} // namespace qfo
