/*
 * Checks which cache entries are picked for a host-name lookup. The choice is made from a status,
 * a switch that turns the date test on, the kind of date test and a day count. It also checks
 * which clients need a lookup at all. The fixture puts five IPv4 entries with last octets 1 to 5
 * into a TResolvedDomainList. Chosen joins the last octets of ChooseEntries' result, so each
 * expectation reads as a list such as "245".
 */
#include "loading/resolving/ResolveSelection.h"

#include "model/DomainItem.h"
#include "model/DomainList.h"
#include "model/ResolvedDomainList.h"
#include "support/AddressText.h"
#include "support/DayTime.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::Address;
using test::Today;

// A cache of five entries: resolved today, resolved 20 days ago, failed 3 days ago, never tried, and tried
// 15 days ago without a name.
class ResolveSelectionTest : public testing::Test {
protected:
    // Entry 3 holds the unknown-name marker, and entry 5 holds an empty name. Both count as
    // unresolved but dated, while entry 4 has no date at all.
    ResolveSelectionTest() {
        Entry("10.0.0.1")->SetHostName("today.example.org", Today);
        Entry("10.0.0.2")->SetHostName("old.example.org", Today - 20);
        Entry("10.0.0.3")->SetHostName(std::string(UnknownHostName), Today - 3);
        Entry("10.0.0.4");
        Entry("10.0.0.5")->SetHostName("", Today - 15);
    }
    TResolvedDomainItem* Entry(const std::string& text) { return cache.FindOrAdd(Address(text)); }

    std::string Chosen(const TResolveChoice& choice) const {
        std::string octets;
        for (const auto* entry : ChooseEntries(cache, choice, Today))
            octets += std::to_string(entry->Address.Low32() & 0xFF);
        return octets;
    }

    TResolvedDomainList cache;
};

TEST_F(ResolveSelectionTest, ChoosesByStatusAndDate) {
    using enum TResolveStatus;
    using enum TResolveDateTest;
    // The date bounds are worked through as follows. OlderThan 15 keeps entry 5, tried exactly 15
    // days ago, and OlderThan 16 drops it. Both keep entry 2 (20 days) and the never-tried entry
    // 4. NewerThan 1 keeps only entry 1, dated today, and NewerThan 4 adds entry 3 (3 days).
    const std::pair<TResolveChoice, const char*> cases[] = {
        {{Unresolved, true, Never, 15}, "4"}, // the defaults: never tried and unresolved
        {{All, true, Never, 15}, "4"},
        {{All, false, Never, 15}, "12345"}, // no date test whatever the radio says
        {{All, false, NewerThan, 1}, "12345"},
        {{Unresolved, false, Never, 15}, "345"},
        {{Resolved, false, Never, 15}, "12"},
        {{All, true, OlderThan, 15}, "245"}, // tried 15 days ago or earlier, and never
        {{Resolved, true, OlderThan, 15}, "2"},
        {{All, true, OlderThan, 16}, "24"},
        {{All, true, NewerThan, 1}, "1"}, // tried today
        {{All, true, NewerThan, 4}, "13"},
    };
    for (const auto& [choice, expected] : cases)
        EXPECT_EQ(Chosen(choice), expected) << static_cast<int>(choice.Status) << choice.TestDate
                                            << static_cast<int>(choice.DateTest) << choice.Days;
}

// Clear removes both the name and the date. Under the default choice, entry 1 is therefore picked
// next to the never-tried entry 4.
TEST_F(ResolveSelectionTest, AClearedEntryCountsAsNeverTried) {
    Entry("10.0.0.1")->Clear();
    EXPECT_EQ(Chosen({}), "14");
}

TEST(ResolveSelection, EmptyCacheChoosesNothing) {
    TResolvedDomainList cache;
    EXPECT_TRUE(
        ChooseEntries(cache, {TResolveStatus::All, false, TResolveDateTest::Never, 1}, Today).empty());
}

// Three IP clients share entries with the cache, and one client is known only by a name; that one
// is never returned. The first flag adds entry 2, which holds the unknown-name marker, to the
// untried entry 3. The second flag returns all three IP entries whatever the first flag says.
TEST(EntriesToResolve, TakesTheClientsThatNeedALookup) {
    TResolvedDomainList cache;
    TDomainList clients;
    const auto client = [&](const std::string& text) {
        TDomainItem* item = clients.FindOrAddIP(Address(text));
        // The client points at the cache entry, and EntriesToResolve reads the lookup state from
        // that entry.
        item->Resolved = cache.FindOrAdd(item->Address);
        return item->Resolved;
    };
    client("10.0.0.1")->SetHostName("named.example.org", Today);
    client("10.0.0.2")->SetHostName(std::string(UnknownHostName), Today);
    client("10.0.0.3");
    clients.FindOrAddHost("by-name.example.org");
    const auto octets = [](const std::vector<TResolvedDomainItem*>& entries) {
        std::string text;
        for (const auto* entry : entries)
            text += std::to_string(entry->Address.Low32() & 0xFF);
        return text;
    };
    const std::vector<const TDomainItem*> all = ClientsOf(clients);
    EXPECT_EQ(octets(EntriesToResolve(all, true, false)), "23");
    EXPECT_EQ(octets(EntriesToResolve(all, false, false)), "3");
    EXPECT_EQ(octets(EntriesToResolve(all, false, true)), "123");
    EXPECT_EQ(octets(EntriesToResolve(all, true, true)), "123");
}

} // namespace
} // namespace qfo
