// A model built from the real combined log, summarised aspect by aspect: the orders of the lists, both
// session sets with their hits and every figure, and the robot verdicts before and after the spider lists
// and a resolved name change. The digests were taken from a straightforward build; a faster build must give
// the same model to the bit.
#include "loading/LogFileLines.h"
#include "loading/building/BuilderFromLogFile.h"
#include "model/CsUriQuery.h"
#include "model/CsUriStem.h"
#include "model/CsUserAgent.h"
#include "model/DomainList.h"
#include "model/Globals.h"
#include "model/HitStore.h"
#include "model/IDList.h"
#include "model/LocationList.h"
#include "model/Path.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/RegistryCenter.h"
#include "model/Resolution.h"
#include "model/ResolvedDomainList.h"
#include "model/Session.h"
#include "model/SessionList.h"
#include "model/TimeSpent.h"
#include "model/User.h"
#include "model/VisitorID.h"
#include "support/TestFolders.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace qfo {
namespace {

// Times count days, so one second is 1/86,400 of a day; "four days on" below is 4 added to the
// time.
constexpr TDateTime OneSecond = 1.0 / 86'400;

// FNV-1a over everything appended.
class TDigest {
public:
    // Each byte is XORed in and then multiplied by the 64-bit FNV prime. The 0xFF mixed in after
    // each text keeps ("ab","c") apart from ("a","bc").
    TDigest& operator<<(std::string_view text) {
        for (const char c : text) {
            hash_ ^= static_cast<unsigned char>(c);
            hash_ *= 1099511628211ull;
        }
        hash_ ^= 0xFF; // field separator
        hash_ *= 1099511628211ull;
        return *this;
    }
    TDigest& operator<<(double value) {
        char text[40];
        // "%a" writes the double's exact binary value in hexadecimal, so a change in any bit
        // changes the digest.
        std::snprintf(text, sizeof text, "%a", value);
        return *this << std::string_view(text);
    }
    // Integers are digested as their decimal text.
    TDigest& operator<<(std::int64_t value) { return *this << std::to_string(value); }
    std::string Hex() const {
        // Sixteen hex digits and the terminator fit in 20 bytes.
        char text[20];
        std::snprintf(text, sizeof text, "%016" PRIx64, hash_);
        return text;
    }

private:
    // The 64-bit FNV offset basis, which the first appended byte is XORed into.
    std::uint64_t hash_ = 14695981039346656037ull;
};

std::string_view TextOf(const TTextItem* item) {
    // A missing item still adds a field, "(nil)", so the fields after it keep their positions.
    return item ? item->Text : std::string_view("(nil)");
}

std::string ClientText(const TDomainItem* client) {
    if (!client)
        return "(nil)";
    // A client with an address is digested as the address text, and any other client by its host
    // name.
    return client->HasAddress ? IPToStr(client->Address) : std::string(client->HostName);
}

// The parsed lines of the log, three times over: the original; shifted by 0.4 seconds to other addresses
// with logged times taken (so that sessions of both start within a second of each other); and four days on,
// with clients known by name in mixed case, cookie visitor IDs shared across clients and page-tag requests.
std::vector<TLogDataRec> VariedRecords() {
    const auto lines = test::ReadLogLines(test::RealLogPath("elastic/apache_logs"));
    TLogParserOptions options;
    options.IndexFile = "index.html";
    TLogLineParser parser(options);
    // The log is read as Apache format; lines that don't parse are left out of every copy.
    parser.Format = TLogLineParser::FormatApache;
    std::vector<TLogDataRec> parsed;
    for (const std::string& line : lines)
        if (parser.ParseLine(line) == TParseResult::Parsed)
            parsed.push_back(parser.LogData);
    std::vector<TLogDataRec> records = parsed;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        TLogDataRec record = parsed[i];
        // The second copy adds 7919 to each IPv4 address. TimeTaken runs i*37 mod 900, giving 0 to
        // 899; for i=25, 925 mod 900 is 25.
        record.ClientIP.SetIPv4(record.ClientIP.Low32() + 7919u);
        record.Time += 0.4 * OneSecond;
        record.TimeTaken = static_cast<std::int32_t>(i * 37 % 900);
        records.push_back(std::move(record));
    }
    for (TLogDataRec record : parsed) {
        const std::uint32_t number = record.ClientIP.Low32();
        // The third copy lies 4 days and 1.7 seconds later than the original.
        record.Time += 4 + 1.7 * OneSecond;
        // Every address divisible by 5 becomes a named client, with the case of the name set by
        // parity. Address number 10 gives "host-10.Example.com", since 10 mod 97 is 10 and 10 is
        // even.
        if (number % 5 == 0) {
            record.ClientIsIP = false;
            record.ClientIP = {};
            record.ClientHost =
                (number % 2 ? "Host-" : "host-") + std::to_string(number % 97) + ".Example.com";
        }
        // Addresses divisible by 7 carry a cookie visitor ID. Only three values are possible
        // (number mod 3), so many clients share one visitor.
        if (number % 7 == 0)
            record.Cookie = "nci/cirw_ml=visitor" + std::to_string(number % 3);
        // For addresses with number mod 11 equal to 3, ".png" requests turn into tag image
        // requests. Each carries its original stem as the path value.
        if (number % 11 == 3 && record.UriStem.ends_with(".png")) {
            record.UriQuery = "res=1280x1024&path=" + record.UriStem;
            record.UriStem = "/qfo_log/qfo_log.gif";
        }
        records.push_back(std::move(record));
    }
    return records;
}

// Some addresses of the log have names in the reverse-DNS cache, a few of them a crawler's.
void NameSomeAddresses(const std::vector<TLogDataRec>& records) {
    for (const TLogDataRec& record : records) {
        const std::uint32_t number = record.ClientIP.Low32();
        // Only clients logged by address and divisible by 13 get a name. Odd numbers get a
        // googlebot.com crawler name, and even ones an example.net name.
        if (record.ClientIsIP && number % 13 == 0)
            ResolvedDomains.FindOrAdd(record.ClientIP)
                ->SetHostName(number % 2 ? "crawl-" + std::to_string(number % 1000) + ".googlebot.com"
                                         : "host" + std::to_string(number % 1000) + ".example.net",
                              42000);
    }
}

// Digests the item texts in list order, so a change in order changes the digest as well as a
// change in content.
template <class List>
std::string ListDigest(const List& list) {
    TDigest digest;
    for (const auto* item : list)
        digest << item->Text;
    return digest.Hex();
}

// Digests every figure of each session, then its hits as their positions in model.Hits;
// hitNumbers.at throws if a hit is missing from the map. Getters taking the model read it, so the
// result depends on which set model.Sessions points at.
std::string SessionsDigest(const TQuarryModel& model, const TSessionList& sessions,
                           std::unordered_map<const TLogItem*, int>& hitNumbers) {
    TDigest digest;
    for (TSessionItem* session : sessions) {
        digest << session->StartTime << ClientText(session->Client) << TextOf(session->VisitorID)
               << TextOf(session->Resolution) << std::int64_t{session->Tagged}
               << std::int64_t{session->HasCookie} << std::int64_t{session->GetPageCount()}
               << std::int64_t{session->GetFileCount()} << std::int64_t{session->GetImageCount()}
               << std::int64_t{session->GetStemCount()} << static_cast<std::int64_t>(session->GetBytes())
               << static_cast<double>(session->GetSpeed()) << session->GetDuration(model)
               << session->TimedDuration << session->ClientDuration << TextOf(session->GetTimeSpent(model))
               << TextOf(session->GetReferer(model)) << TextOf(session->GetOperatingSystem(model))
               << TextOf(session->GetUserAgent(model)) << TextOf(session->GetUser(model))
               << TextOf(session->GetCsUserAgent()) << session->GetLastHitTime(model)
               << (session->Path ? session->Path->GetText() : std::string("(nil)"));
        for (const TLogItem* hit : session->Hits)
            digest << std::int64_t{hitNumbers.at(hit)};
    }
    return digest.Hex();
}

std::string VerdictsDigest(const TQuarryModel& model) {
    TDigest digest;
    // Digests the robot state, tag flag and cookie flag of every session in both sets, then every
    // client's robot state.
    for (const TSessionList* set : {model.TimedSessions.get(), model.ClientSessions.get()})
        for (const TSessionItem* session : *set)
            digest << std::int64_t{session->RobotState} << std::int64_t{session->Tagged}
                   << std::int64_t{session->HasCookie};
    for (const TDomainItem* client : *model.Domains)
        digest << std::int64_t{client->RobotState};
    return digest.Hex();
}

int RobotCount(const TSessionList& sessions) {
    int robots = 0;
    for (const TSessionItem* session : sessions)
        robots += session->RobotState == RobotYes;
    return robots;
}

class BuiltModelSummary : public ::testing::Test {
protected:
    // Loads the pattern and spider lists from the source data and sets the own host. It then
    // reloads ResolvedDomains from the fixture's own folder before NameSomeAddresses adds names.
    BuiltModelSummary() {
        OSPatternList.LoadFromFile(QFO_SOURCE_DATA "/OS.dat");
        BrowserPatternList.LoadFromFile(QFO_SOURCE_DATA "/UserAgent.dat");
        SpiderAgentList.LoadFromFile(QFO_SOURCE_DATA "/SpiderList.dat");
        SpiderDomainList.LoadFromFile(QFO_SOURCE_DATA "/SpiderDomains.dat");
        OwnHostList = {"semicomplete.com"};
        ResolvedDomains.LoadFromFile(folder_.Folder() + "none.dat");
        // The stem kinds as a running program has read its settings.
        for (const char* name : StemKindSettings) {
            TKeyValue& setting = *GetRegistryCenter().Values().FindByName(name);
            saved_.push_back(setting.GetValue());
            setting.SetValue(setting.GetDefaultValue());
        }
    }
    // Resets every global this fixture filled, so the next test does not see its model, lists or
    // names.
    ~BuiltModelSummary() override {
        CurrentModel.reset();
        OSPatternList.Clear();
        BrowserPatternList.Clear();
        SpiderAgentList.LoadFromLines({});
        SpiderDomainList.LoadFromLines({});
        OwnHostList.clear();
        ResolvedDomains.LoadFromFile(folder_.Folder() + "none.dat");
        for (std::size_t i = 0; i < saved_.size(); ++i)
            GetRegistryCenter().Values().SetValue(StemKindSettings[i], saved_[i]);
    }

    // Builds CurrentModel from the records, handed over one at a time (batch 1) or in batches.
    static void Build(const std::vector<TLogDataRec>& records, std::size_t batch) {
        TBuilderFromLogFile builder(TLogParserOptions{}, nullptr, nullptr,
                                    QFO_SOURCE_DATA "/SearchEngines.dat");
        if (batch == 1) {
            for (const TLogDataRec& record : records)
                builder.AddParsedHit(record);
        } else {
            // Each span holds min(batch, remaining) records, so the last batch takes whatever is
            // left. FlushHits follows every batch.
            for (std::size_t at = 0; at < records.size(); at += batch) {
                builder.AddParsedHits(std::span(records).subspan(at, std::min(batch, records.size() - at)));
                builder.FlushHits();
            }
        }
        // Finish completes the model, which the callers then read as CurrentModel.
        builder.Finish();
    }

    // What the golden figures pin of CurrentModel, as one text.
    static std::string WholeModelDigest() {
        TQuarryModel& model = *CurrentModel;
        std::unordered_map<const TLogItem*, int> hitNumbers;
        // Hits are numbered by their position in model.Hits so that sessions can be compared
        // across builds by hit position, not by pointer.
        for (const TLogItem* hit : *model.Hits)
            hitNumbers.emplace(hit, static_cast<int>(hitNumbers.size()));
        TDigest digest;
        for (const TDomainItem* client : *model.Domains)
            digest << ClientText(client) << std::int64_t{client->Serial} << client->City->GetDisplayName();
        digest << ListDigest(*model.Stems) << ListDigest(*model.Directories) << ListDigest(*model.FileTypes)
               << ListDigest(*model.Queries) << ListDigest(*model.QueryParts)
               << ListDigest(*model.CsUserAgents) << ListDigest(*model.Users) << ListDigest(*model.Referers)
               << ListDigest(*model.RefererGroups) << ListDigest(*model.SearchPhrases)
               << ListDigest(*model.SearchWords) << ListDigest(*model.OperatingSystems)
               << ListDigest(*model.Browsers) << ListDigest(*model.VisitorIDs)
               << ListDigest(*model.Resolutions) << ListDigest(*model.TimeSpent);
        for (const TPathItem* path : *model.Paths)
            digest << path->GetText();
        digest << SessionsDigest(model, *model.TimedSessions, hitNumbers) << VerdictsDigest(model);
        // The client set is digested with model.Sessions pointing at it, and the pointer is put
        // back afterwards. Without that, the later tests would read the time-out set's figures in
        // the wrong mode.
        model.Sessions = model.ClientSessions.get();
        digest << SessionsDigest(model, *model.ClientSessions, hitNumbers);
        model.Sessions = model.TimedSessions.get();
        return digest.Hex();
    }

    // The registry names of the stem-kind settings, in the order saved_ holds their values.
    static constexpr const char* StemKindSettings[] = {"PageWildcard", "FileWildcard", "ImageWildcard"};
    std::vector<TSettingValue> saved_;
    test::ScopedDataFolder folder_;
};

TEST_F(BuiltModelSummary, TheRealCombinedLogGivesTheSameModel) {
    const std::vector<TLogDataRec> records = VariedRecords();
    NameSomeAddresses(records);
    Build(records, 1);
    TQuarryModel& model = *CurrentModel;
    std::unordered_map<const TLogItem*, int> hitNumbers;
    for (const TLogItem* hit : *model.Hits)
        hitNumbers.emplace(hit, static_cast<int>(hitNumbers.size()));

    // These counts and digests were taken from the one-record-at-a-time build.
    ASSERT_EQ(model.Hits->Count(), 30'000);
    EXPECT_EQ(model.Domains->Count(), 3'598);
    EXPECT_EQ(model.TimedSessions->Count(), 9'088);
    EXPECT_EQ(model.ClientSessions->Count(), 3'599);
    EXPECT_EQ(model.VisitorIDs->Count(), 4);
    EXPECT_EQ(model.Paths->Count(), 1'019);
    EXPECT_EQ(RobotCount(*model.TimedSessions), 4'358);
    EXPECT_EQ(RobotCount(*model.ClientSessions), 908);

    TDigest clients;
    for (const TDomainItem* client : *model.Domains)
        clients << ClientText(client) << std::int64_t{client->Serial} << client->City->GetDisplayName();
    EXPECT_EQ(clients.Hex(), "b6a0c33ee46e03af");
    TDigest lists;
    lists << ListDigest(*model.Stems) << ListDigest(*model.Directories) << ListDigest(*model.FileTypes)
          << ListDigest(*model.Queries) << ListDigest(*model.QueryParts) << ListDigest(*model.CsUserAgents)
          << ListDigest(*model.Users) << ListDigest(*model.Referers) << ListDigest(*model.RefererGroups)
          << ListDigest(*model.SearchPhrases) << ListDigest(*model.SearchWords)
          << ListDigest(*model.OperatingSystems) << ListDigest(*model.Browsers)
          << ListDigest(*model.VisitorIDs) << ListDigest(*model.Resolutions) << ListDigest(*model.TimeSpent);
    TDigest paths;
    for (const TPathItem* path : *model.Paths)
        paths << path->GetText();
    EXPECT_EQ(lists.Hex(), "9d832623b826e3e4");
    EXPECT_EQ(paths.Hex(), "53a174bad36d121c");
    EXPECT_EQ(SessionsDigest(model, *model.TimedSessions, hitNumbers), "0db65532fb0b58a3");
    EXPECT_EQ(VerdictsDigest(model), "8c447452b3c0402a");

    // The client set's figures in its own mode; the time-out set's stay as they were.
    model.Sessions = model.ClientSessions.get();
    EXPECT_EQ(SessionsDigest(model, *model.ClientSessions, hitNumbers), "5af872c99df57ef9");
    model.Sessions = model.TimedSessions.get();

    // Deciding again from scratch gives the same verdicts.
    const std::string settled = VerdictsDigest(model);
    // Reclassifying from scratch must reach the verdicts the build already settled on.
    model.ReclassifyRobots();
    EXPECT_EQ(VerdictsDigest(model), settled);

    // Another spider-domain list, then a client whose address gets a name that the list holds.
    SpiderDomainList.LoadFromLines({"83.149.*", ".example.net"});
    model.ReclassifyRobots();
    EXPECT_EQ(RobotCount(*model.TimedSessions), 4'394);
    EXPECT_EQ(VerdictsDigest(model), "5d8537f788798281");
    // The middle client must have an address. Naming it under ".example.net" matches the list's
    // suffix and adds exactly one robot session.
    TDomainItem* client = model.Domains->GetItem(model.Domains->Count() / 2);
    ASSERT_TRUE(client->HasAddress);
    client->Resolved->SetHostName("box.example.net", 42001);
    model.ReclassifyRobots();
    EXPECT_EQ(RobotCount(*model.TimedSessions), 4'395);
    EXPECT_EQ(VerdictsDigest(model), "10ce0d5d092e5987");
}

// Batches are interned on several threads, small ones on the calling thread: either way the model is the one
// built a record at a time.
TEST_F(BuiltModelSummary, BatchesGiveTheModelOfOneRecordAtATime) {
    const std::vector<TLogDataRec> records = VariedRecords();
    NameSomeAddresses(records);
    Build(records, 1);
    const std::string oneByOne = WholeModelDigest();
    // The batches tried are 7 records, 4096 records and all records in one. Each Build replaces
    // CurrentModel, and each result must digest like the record-at-a-time model.
    for (const std::size_t batch : {std::size_t{7}, std::size_t{4096}, records.size()}) {
        SCOPED_TRACE(batch);
        Build(records, batch);
        EXPECT_EQ(WholeModelDigest(), oneByOne);
    }
}

} // namespace
} // namespace qfo
