/*
 * Checks the resolving run and the checks around it. A TResolvingRun hands cache entries to worker
 * threads, which call the settings' Resolver or a web service named by LookupPrefix. The caller
 * writes the finished results into the entries with ApplyFinished, so names only change on the
 * calling thread. The needed order is Start, then ApplyFinished repeated until Done, then Join.
 * Cancel stops the run and leaves unfinished entries as they were. The file also covers the
 * host-name shape rules, the lookup URL prefix, a system lookup of the loopback address, and a
 * local Python server that stands in for the lookup service.
 */
#include "loading/resolving/ResolvingRun.h"

#include "loading/resolving/HostLookup.h"
#include "loading/resolving/ResolveSelection.h"
#include "platform/DownloadUrlText.h"
#include "support/AddressText.h"
#include "support/DayTime.h"
#include "support/NetworkWorld.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qfo {
namespace {

using namespace test;

// Entries owned by the test, in the order given.
struct Entries {
    // unique_ptr keeps each entry at a fixed address while the vector grows, so the raw pointers
    // handed to a run stay valid for the test's lifetime.
    explicit Entries(std::initializer_list<std::string> addresses) {
        for (const auto& text : addresses)
            owned.push_back(std::make_unique<TResolvedDomainItem>(Address(text)));
    }
    std::vector<TResolvedDomainItem*> Pointers() const {
        std::vector<TResolvedDomainItem*> pointers;
        for (const auto& entry : owned)
            pointers.push_back(entry.get());
        return pointers;
    }
    TResolvedDomainItem& operator[](std::size_t i) { return *owned[i]; }
    std::vector<std::unique_ptr<TResolvedDomainItem>> owned;
};

// Runs to the end on this thread, as the progress window does, and returns the outcomes.
std::vector<TResolvedOutcome> RunToEnd(TResolvingRun& run) {
    std::vector<TResolvedOutcome> outcomes;
    run.Start();
    while (!run.Done()) {
        for (const auto& outcome : run.ApplyFinished(Today))
            outcomes.push_back(outcome);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.Join();
    return outcomes;
}

// Letters, digits, hyphens, underscores and dots pass. Empty text, blanks, control characters,
// markup, empty labels and non-ASCII bytes fail.
TEST(HostNameShape, AcceptsOnlyHostNames) {
    const std::pair<const char*, bool> cases[] = {
        {"www.example.org", true},
        {"mail-1.example_x.net", true},
        {"localhost", true},
        {"", false},
        {"with blank.example.org", false},
        {"line\nbreak.org", false},
        {"bell\x07.org", false},
        {"<html>", false},
        {"two..dots.org", false},
        {".leading.org", false},
        {"caf\xc3\xa9.org", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(LooksLikeHostName(text), expected) << text;
    // A label of 64 characters fails and one of 63 passes, so 63 is the largest label length
    // accepted.
    EXPECT_FALSE(LooksLikeHostName(std::string(64, 'a') + ".org"));
    EXPECT_TRUE(LooksLikeHostName(std::string(63, 'a') + ".org"));
}

TEST(HostNameShape, ReverseZonesAndPlaceholdersAreNoNames) {
    EXPECT_TRUE(IsUsableHostName("host.example.org"));
    EXPECT_FALSE(IsUsableHostName(""));
    // Reverse-zone names are rejected in upper case here and in lower case in the run test below,
    // so the check ignores case.
    EXPECT_FALSE(IsUsableHostName("1.0.0.10.IN-ADDR.ARPA"));
    EXPECT_FALSE(IsUsableHostName("Not-Delegated.example"));
}

TEST(ResolvingLookupPrefix, JoinsTheGetCommandToTheAddress) {
    // An empty base stays empty. Otherwise "cmd=get&" joins the base after "?", or after "&" when
    // the base already has a query, and the prefix ends in "&" so the address parameter can
    // follow.
    EXPECT_EQ(ResolvingLookupPrefix(""), "");
    EXPECT_EQ(ResolvingLookupPrefix("https://svc/r"), "https://svc/r?cmd=get&");
    EXPECT_EQ(ResolvingLookupPrefix("https://svc/r?key=1"), "https://svc/r?key=1&cmd=get&");
}

// Failed entries end up as "[ Unknown ]", and every entry is dated today, even entry 6, which
// keeps its earlier name. Entry 6 counts as a success, which gives 3 successes and 4 failures.
TEST(ResolvingRun, WritesWhatEachLookupGaveOnTheCallingThread) {
    Entries entries{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6", "::1"};
    entries[5].SetHostName("earlier.example.org", 1);
    const std::map<std::string, std::string> names = {
        {"10.0.0.1", "one.example.org"},
        {"10.0.0.2", ""},                      // no name
        {"10.0.0.3", "3.0.0.10.in-addr.arpa"}, // a reverse zone is no name
        {"10.0.0.4", "evil\r\nname.org"},      // control characters never reach the cache
        {"10.0.0.5", "not-delegated.example"}, // placeholder
        {"10.0.0.6", ""},                      // failed, keeps the earlier name
        {"::1", "six.example.org"},
    };
    // The caller's thread id is recorded so the resolver can check that it never runs on the
    // thread that applies results.
    const std::thread::id caller = std::this_thread::get_id();
    TResolvingSettings settings;
    settings.Resolver = [&](const TIPAddress& address) {
        EXPECT_NE(std::this_thread::get_id(), caller);
        return TLookupResult{true, names.at(IPToStr(address))};
    };
    settings.WorkerCount = 3;
    TResolvingRun run(entries.Pointers(), settings);
    const auto outcomes = RunToEnd(run);

    const std::pair<const char*, bool> expected[] = {
        {"one.example.org", true}, {"[ Unknown ]", false}, {"[ Unknown ]", false},
        {"[ Unknown ]", false},    {"[ Unknown ]", false}, {"earlier.example.org", true},
        {"six.example.org", true},
    };
    ASSERT_EQ(outcomes.size(), entries.owned.size());
    for (std::size_t i = 0; i < entries.owned.size(); ++i) {
        EXPECT_EQ(entries[i].HostName(), expected[i].first) << i;
        EXPECT_EQ(entries[i].ResolveDate(), Today) << i;
    }
    // Outcomes arrive in the order lookups finish, not in entry order, so each is matched back to
    // its entry by pointer.
    for (const auto& outcome : outcomes) {
        const auto i = static_cast<std::size_t>(
            std::find_if(entries.owned.begin(), entries.owned.end(),
                         [&](const auto& owned) { return owned.get() == outcome.Entry; }) -
            entries.owned.begin());
        EXPECT_EQ(outcome.Successful, expected[i].second) << i;
    }
    EXPECT_EQ(run.Successes(), 3u);
    EXPECT_EQ(run.Failures(), 4u);
}

// A result with Finished false makes the run ask again. Entry 1 stops after the answer on its
// third call, and entry 2 gets exactly four calls before it is left unknown.
TEST(ResolvingRun, TriesAnUnfinishedLookupAgainUpToFourTimes) {
    Entries entries{"10.0.0.1", "10.0.0.2"};
    std::mutex mutex;
    std::map<std::string, int> calls;
    TResolvingSettings settings;
    settings.PauseMilliseconds = 1;
    settings.Resolver = [&](const TIPAddress& address) {
        // Workers call the resolver at the same time, and the call counts share one map, so each
        // call takes the mutex.
        std::lock_guard lock(mutex);
        const std::string text = IPToStr(address);
        const int call = ++calls[text];
        // The first answers on its third try; the second never does.
        if (text == "10.0.0.1" && call == 3)
            return TLookupResult{true, "third.example.org"};
        return TLookupResult{false, {}};
    };
    TResolvingRun run(entries.Pointers(), settings);
    RunToEnd(run);
    EXPECT_EQ(entries[0].HostName(), "third.example.org");
    EXPECT_EQ(calls["10.0.0.1"], 3);
    EXPECT_EQ(entries[1].HostName(), "[ Unknown ]");
    EXPECT_EQ(calls["10.0.0.2"], 4);
}

// Sixty entries on four workers. Each call raises running and pushes most up to the highest count
// seen. The 2 ms sleep makes calls overlap, so running more than four lookups at once would show
// in most.
TEST(ResolvingRun, NeverRunsMoreLookupsAtOnceThanItHasWorkers) {
    Entries entries{};
    for (int i = 1; i <= 60; ++i)
        entries.owned.push_back(
            std::make_unique<TResolvedDomainItem>(Address("10.1.0." + std::to_string(i))));
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    TResolvingSettings settings;
    settings.WorkerCount = 4;
    settings.Resolver = [&](const TIPAddress&) {
        const int now = ++running;
        int seen = most.load();
        // On failure, compare_exchange_weak reloads seen. The loop ends once most already holds a
        // count at least this high, or once this thread has raised it.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --running;
        return TLookupResult{true, "x.example.org"};
    };
    TResolvingRun run(entries.Pointers(), settings);
    EXPECT_EQ(RunToEnd(run).size(), 60u);
    EXPECT_LE(most.load(), 4);
    EXPECT_EQ(run.Successes(), 60u);
}

// Both workers block inside the resolver until release is set. The run is cancelled while they
// wait, and only then released. Their late answers are thrown away: nothing is applied, entries 1
// to 3 keep an empty name and date 0, and entry 4 keeps its earlier name.
TEST(ResolvingRun, CancelLeavesUnfinishedEntriesAsTheyWere) {
    Entries entries{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"};
    entries[3].SetHostName("kept.example.org", 7);
    std::mutex mutex;
    std::condition_variable wake;
    bool release = false;
    std::atomic<int> started{0};
    TResolvingSettings settings;
    settings.WorkerCount = 2;
    settings.Resolver = [&](const TIPAddress&) {
        ++started;
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return release; });
        return TLookupResult{true, "late.example.org"};
    };
    TResolvingRun run(entries.Pointers(), settings);
    run.Start();
    while (started < 2)
        std::this_thread::yield();
    // Cancelling before the release keeps the freed workers from taking entries 3 and 4; otherwise
    // started would pass 2.
    run.Cancel();
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    wake.notify_all();
    run.Join();
    EXPECT_TRUE(run.WorkersEnded());
    EXPECT_TRUE(run.ApplyFinished(Today).empty());
    EXPECT_EQ(started.load(), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].HostName(), "") << i;
        EXPECT_EQ(entries[i].ResolveDate(), 0) << i;
    }
    EXPECT_EQ(entries[3].HostName(), "kept.example.org");
}

// With no entries and default settings, Start alone ends the workers, and Done holds without any
// ApplyFinished call.
TEST(ResolvingRun, AnEmptyListEndsAtOnce) {
    TResolvingRun run({}, {});
    run.Start();
    EXPECT_TRUE(run.WorkersEnded());
    EXPECT_TRUE(run.Done());
}

// This uses the system's own resolver, so only the shape of the name is checked and not its text.
TEST(SystemLookup, NamesTheLoopbackAddress) {
    const TLookupResult result = SystemLookup(Address("127.0.0.1"));
    EXPECT_TRUE(result.Finished);
    EXPECT_TRUE(LooksLikeHostName(result.Name)) << result.Name;
}

// One local server runs per test suite, started from a Python script. Url points at the port it
// reports.
class ResolvingWebServiceTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server.emplace(TLocalServer::Printing({Python, ServerScript("resolving_server.py")}));
    }
    static void TearDownTestSuite() { server.reset(); }

    static std::string Url() { return "http://127.0.0.1:" + std::to_string(server->Port()) + "/"; }
    // Short connect and low-speed limits keep the case where the server sends no answer brief.
    static TNetworkOptions Options() {
        TNetworkOptions options;
        options.ConnectTimeoutSeconds = 5;
        options.LowSpeedLimitBytes = 1;
        options.LowSpeedTimeSeconds = 1;
        return options;
    }

    // A static optional lets the suite set-up and tear-down create the server once and destroy it
    // once.
    static inline std::optional<TLocalServer> server;
};

// Only a good service reply is used: its first line, or the whole reply when it has no line break.
// Garbage, an error status, no answer in time and an empty reply all fall back to the resolver, so
// every lookup reports Finished.
TEST_F(ResolvingWebServiceTest, CountsOnlyGoodRepliesAndAsksTheResolverOtherwise) {
    TTimeBound bound;
    const std::pair<const char*, const char*> cases[] = {
        {"10.0.0.1", "host-one.example.org"}, // the first line of the reply
        {"10.0.0.2", "resolver.example.org"}, // garbage
        {"10.0.0.3", "resolver.example.org"}, // status 500
        {"10.0.0.4", "resolver.example.org"}, // no answer in time
        {"10.0.0.5", "resolver.example.org"}, // empty reply
        {"10.0.0.9", "plain.example.net"},    // a reply without a line break
    };
    const THostResolver resolver = [](const TIPAddress&) {
        return TLookupResult{true, "resolver.example.org"};
    };
    for (const auto& [address, name] : cases) {
        const TLookupResult result =
            LookupHostName(ResolvingLookupPrefix(Url()), Address(address), Options(), resolver);
        EXPECT_TRUE(result.Finished) << address;
        EXPECT_EQ(result.Name, name) << address;
    }
}

// The base already carries a query key, so the prefix adds the command with "&". The resolver
// returns an empty name, so the address whose service reply is garbage ends up unknown.
TEST_F(ResolvingWebServiceTest, ARunAsksTheServiceFromEveryWorker) {
    Entries entries{"10.0.0.1", "10.0.0.2", "10.0.0.9"};
    TResolvingSettings settings;
    settings.LookupPrefix = ResolvingLookupPrefix(Url() + "?key=ab");
    settings.Network = Options();
    settings.Resolver = [](const TIPAddress&) { return TLookupResult{true, ""}; };
    TResolvingRun run(entries.Pointers(), settings);
    RunToEnd(run);
    EXPECT_EQ(entries[0].HostName(), "host-one.example.org");
    EXPECT_EQ(entries[1].HostName(), "[ Unknown ]");
    EXPECT_EQ(entries[2].HostName(), "plain.example.net");
}

TEST_F(ResolvingWebServiceTest, SendsATypedNameAndReadsTheConfirmation) {
    // The name has a blank and an ampersand, and the server's "sets" page shows it unchanged, so
    // it survives the trip to the server intact. Nothing listens on port 1, so the last send
    // throws.
    EXPECT_TRUE(SendManualHostName(Url(), "10.0.0.7", "my host&co", Options()));
    EXPECT_NE(DownloadURLText(Url() + "sets", Options()).find("10.0.0.7=my host&co"), std::string::npos);
    EXPECT_THROW(SendManualHostName("http://127.0.0.1:1/", "10.0.0.7", "x", Options()), std::exception);
}

} // namespace
} // namespace qfo
