/*
 * Tests how TBuilderFromLogFile turns log records into the global CurrentModel. Records come in as
 * ready TLogDataRec values through AddParsedHit or AddParsedHits, or as raw text through
 * ProcessLine after DetectFormat. Finish then leaves the result in CurrentModel, where the tests
 * inspect hits, clients, sessions and interned texts. The BuilderTest fixture creates one builder
 * lazily and wires it to a quiet progress display and a parse problem recorder. Its constructor
 * and destructor reset the global spider lists, OwnHostList and CurrentModel, so no test sees
 * another's state. A test configures its filters and options before adding lines, then adds lines,
 * optionally flushes batches, and finishes last.
 */
#include "loading/building/BuilderFromLogFile.h"

#include "loading/FixedDateTimeStandIn.h"
#include "loading/LoadHarness.h"
#include "loading/LogFileLines.h"
#include "loading/parsing/ParseProblemRecorder.h"
#include "loading/progress/Progress.h"
#include "model/CsUriQuery.h"
#include "model/CsUriStem.h"
#include "model/DomainList.h"
#include "model/Globals.h"
#include "model/HitStore.h"
#include "model/LocationItem.h"
#include "model/QuarryModel.h"
#include "model/Resolution.h"
#include "model/Session.h"
#include "model/SessionList.h"
#include "model/TextCompare.h"
#include "model/VisitorID.h"
#include "support/DayTime.h"
#include "support/FakeClock.h"
#include "support/QuietDisplay.h"
#include "support/RecordingPrompter.h"
#include "support/TestFolders.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace qfo {
namespace {

using test::Day;

// Times in these tests are offsets in milliseconds from the start of 17 May 2015.
constexpr std::int64_t Second = 1000;
constexpr std::int64_t Minute = 60 * Second;

// 2015-05-17 plus a number of milliseconds.
TDateTime At(std::int64_t millis) {
    // A negative offset gives a time before the day: At(-1) is the last millisecond of 16 May.
    return FromMillis(ToMillis(Day(2015, 5, 17)) + millis);
}

// Makes a plain 200 line of 100 bytes whose user name, cookie and referrer are all "-". Filters
// and visitor logic therefore see no value in those fields unless a test sets one.
TLogDataRec Record(std::string_view client, std::int64_t millis, std::string_view stem = "/index.html") {
    TLogDataRec record;
    // A client that parses as an address is stored as one; any other text becomes the host name,
    // so the same helper makes both kinds of client.
    record.ClientIsIP = StrToIP(client, record.ClientIP);
    if (!record.ClientIsIP)
        record.ClientHost = client;
    record.Time = At(millis);
    record.UriStem = stem;
    record.Status = 200;
    record.BytesSent = 100;
    record.UserName = "-";
    record.UserAgent = "Mozilla/5.0";
    record.Cookie = "-";
    record.Referrer = "-";
    return record;
}

// Never asks to stop reading and shows nothing, so parse problems only pile up in the recorder and
// a load always runs to its end.
class TAnsweringView final : public TParseProblemsView {
public:
    bool AskToCancelReading(const std::string&) override { return false; }
    void ShowParseProblems(const TParseErrorList&) override {}
};

using test::TQuietDisplay;

// Fixture that every test shares; the members below are built in declaration order, which the
// wiring of progress and problems relies on.
class BuilderTest : public ::testing::Test {
protected:
    BuilderTest() {
        // Empty spider lists mean no session counts as a robot unless a test loads a list itself.
        SpiderAgentList.LoadFromLines({});
        SpiderDomainList.LoadFromLines({});
        OwnHostList.clear();
    }
    ~BuilderTest() override {
        // Releases the builder first, then the model it finished into, and clears the own hosts
        // again so the next test starts as the constructor leaves it.
        builder_.reset();
        CurrentModel.reset();
        OwnHostList.clear();
    }

    // Options take effect only when the builder is created; once one exists, later calls ignore
    // the argument. This is why tests that need other options, or a fresh span, reset builder_
    // first.
    TBuilderFromLogFile& Builder(const TLogParserOptions& options = {}) {
        if (!builder_)
            builder_ = std::make_unique<TBuilderFromLogFile>(options, &problems_, &progress_,
                                                             QFO_SOURCE_DATA "/SearchEngines.dat");
        return *builder_;
    }
    // Finishes the current builder, creating one with default options if none exists yet, and
    // returns the global model that Finish is expected to fill.
    TQuarryModel& Finished() {
        Builder().Finish();
        return *CurrentModel;
    }
    // A new builder's model of the records, handed over in batches of the size given.
    TQuarryModel& BuiltInBatches(std::span<const TLogDataRec> records, std::size_t batch) {
        // Each call starts from a new builder, so several batch sizes can be tried on the same
        // records in one test.
        builder_.reset();
        TBuilderFromLogFile& builder = Builder();
        // The last batch is whatever remains: 1000 records in batches of 300 go as 300, 300, 300
        // and 100.
        for (std::size_t at = 0; at < records.size(); at += batch) {
            // FlushHits after every batch makes each batch end a real boundary, which the client
            // and city tests below rely on.
            builder.AddParsedHits(records.subspan(at, std::min(batch, records.size() - at)));
            builder.FlushHits();
        }
        return Finished();
    }
    // The stems of the model's hits, in reading order.
    static std::vector<std::string> HitStems() {
        // Reads the global model as it stands, casting each hit's stem to its item to get the
        // text; CurrentModel must exist when this is called.
        std::vector<std::string> stems;
        for (const TLogItem* hit : *CurrentModel->Hits)
            stems.emplace_back(static_cast<const TCsUriStemItem*>(hit->Stem)->Text);
        return stems;
    }

    test::ScopedDataFolder folder_;
    test::RecordingPrompter prompter_;
    test::TFakeClock clock_;
    TQuietDisplay display_;
    // Built after the display, prompter and clock it takes references to.
    TProgress progress_{display_, prompter_, clock_};
    TAnsweringView view_;
    // Reports to the progress and the non-cancelling view above, and is handed to the builder so
    // that ProcessLine's problems can be checked.
    TParseProblemRecorder problems_{progress_, view_};
    std::unique_ptr<TBuilderFromLogFile> builder_;
};

TEST_F(BuilderTest, ZeroByteLinesAreDroppedBeforeTheyWidenTheHitSpan) {
    // Each setting gets its own builder. The expected values trace both paths: with removal the
    // 5-minute zero-byte line neither counts nor moves the last hit time, so the span ends at 1
    // minute with 1 hit. Without removal it ends at 5 minutes with 2 hits.
    for (const bool remove : {true, false}) {
        builder_.reset();
        TBuilderFromLogFile& builder = Builder();
        builder.SetRemoveZeroBandwidth(remove);
        // Starts a fresh first/last hit span before any line of this round is added.
        builder.ResetHitSpan();
        TLogDataRec empty = Record("10.0.0.1", 5 * Minute);
        empty.BytesSent = 0;
        builder.AddParsedHit(Record("10.0.0.1", Minute));
        builder.AddParsedHit(empty);
        EXPECT_EQ(builder.GetLastHitTime(), remove ? At(Minute) : At(5 * Minute));
        EXPECT_EQ(Finished().Hits->Count(), remove ? 1 : 2);
        // The 100-byte first line makes the model have bytes whichever way the zero-byte line is
        // treated.
        EXPECT_TRUE(CurrentModel->HasBytes);
    }
}

TEST_F(BuilderTest, TheDateRangeEndsBeforeTheStopDay) {
    TBuilderFromLogFile& builder = Builder();
    builder.SetStartDate(Day(2015, 5, 17));
    builder.SetStopDate(Day(2015, 5, 18));
    builder.ResetHitSpan();
    // One day in milliseconds: 1440 minutes, or 86,400,000.
    const std::int64_t day = 1440 * Minute;
    // The four lines sit at the last millisecond before the start, the start itself, the last
    // millisecond of the day and the start of the stop day. Only the middle two fall in the range,
    // so the stop day is exclusive.
    builder.AddParsedHit(Record("10.0.0.1", -1, "/before"));
    builder.AddParsedHit(Record("10.0.0.1", 0, "/first"));
    builder.AddParsedHit(Record("10.0.0.1", day - 1, "/last"));
    builder.AddParsedHit(Record("10.0.0.1", day, "/after"));
    // Lines outside the range still count for the file's hit span.
    EXPECT_EQ(builder.GetFirstHitTime(), At(-1));
    EXPECT_EQ(builder.GetLastHitTime(), At(day));
    EXPECT_EQ(HitStems(), (std::vector<std::string>{"/first", "/last"}));
}

TEST_F(BuilderTest, ALongDateRangeKeepsItsEdgesToTheMillisecond) {
    // Times well inside a range are taken without rounding; those within a day of an edge are rounded to it.
    TBuilderFromLogFile& builder = Builder();
    // Range of ten days, 17 to 27 May. Every offset in [0, 10 days) is in it, so the expected
    // stems are exactly those from 0 to 10*day - 1.
    const std::int64_t day = 1440 * Minute;
    builder.SetStartDate(Day(2015, 5, 17));
    builder.SetStopDate(Day(2015, 5, 27));
    // Pairs of offset and stem. The pairs around each edge differ by one millisecond (-1 against
    // 0, 10*day - 1 against 10*day) to show that the rounding never moves a line across an edge.
    const std::pair<std::int64_t, const char*> hits[] = {
        {-day, "/day-before"}, {-1, "/before"},          {0, "/first"},           {day / 2, "/first-day"},
        {day + 1, "/second"},  {5 * day, "/middle"},     {9 * day - 1, "/ninth"}, {10 * day - 1, "/last"},
        {10 * day, "/after"},  {11 * day, "/day-after"},
    };
    for (const auto& [millis, stem] : hits)
        builder.AddParsedHit(Record("10.0.0.1", millis, stem));
    EXPECT_EQ(HitStems(),
              (std::vector<std::string>{"/first", "/first-day", "/second", "/middle", "/ninth", "/last"}));
}

TEST_F(BuilderTest, RewritesThenPrefixesTheStemWithoutChangingTheRecord) {
    TBuilderFromLogFile& builder = Builder();
    // Searches and replacements are \r-separated lists paired by position. The expected
    // "/site/new/a" shows that the second pair ("/new/" to "/x/") does not act on the text the
    // first pair produced.
    builder.SetRewriteSearches("/old/\r/new/\r");
    builder.SetRewriteReplacements("/new/\r/x/\r");
    // Prepended to each stem after rewriting, so "/old/a" ends up as "/site/new/a".
    builder.StemPrefix = "/site";
    const TLogDataRec record = Record("10.0.0.1", 0, "/old/a");
    builder.AddParsedHit(record);
    // The builder works on its own stem, so the caller's record keeps the text it was given.
    EXPECT_EQ(record.UriStem, "/old/a");
    // Set after the first line, so that line was kept before any file filter existed. The expected
    // hits show that neither "/old/b" nor "/other" passes this filter.
    builder.SetFileFilter("/site/new/*");
    builder.AddParsedHit(Record("10.0.0.1", Second, "/old/b"));
    builder.AddParsedHit(Record("10.0.0.1", 2 * Second, "/other"));
    EXPECT_EQ(HitStems(), (std::vector<std::string>{"/site/new/a"}));
}

TEST_F(BuilderTest, FiltersOnQueryReferrerAndStatus) {
    TBuilderFromLogFile& builder = Builder();
    // A leading "-" makes a filter exclude: lines whose query or referrer matches are dropped.
    builder.SetQueryFilter("-*debug*");
    builder.SetReferrerFilter("-*spam*");
    // Without "-" a filter includes, so only statuses matching "2*" are kept and the 404 line
    // goes.
    builder.SetStatusFilter("2*");
    TLogDataRec debug = Record("10.0.0.1", 0, "/debug");
    debug.UriQuery = "debug=1";
    TLogDataRec spam = Record("10.0.0.1", 0, "/spam");
    spam.Referrer = "http://spam.example/";
    TLogDataRec missing = Record("10.0.0.1", 0, "/missing");
    missing.Status = 404;
    TLogDataRec noReferrer = Record("10.0.0.1", 0, "/no-referrer");
    noReferrer.Referrer.clear();
    // All five lines share one time and client; the expected hits keep their order of adding, with
    // the three filtered lines gone.
    for (const TLogDataRec& record : {debug, spam, missing, Record("10.0.0.1", 0, "/kept"), noReferrer})
        builder.AddParsedHit(record);
    // Lines without a query or referrer pass filters that only exclude.
    EXPECT_EQ(HitStems(), (std::vector<std::string>{"/kept", "/no-referrer"}));
}

TEST_F(BuilderTest, PageTagRequests) {
    TBuilderFromLogFile& builder = Builder();
    // This file filter and prefix would reject or rename a normal .gif hit, which shows that the
    // tag image is handled apart from ordinary stems.
    builder.SetFileFilter("*.html");
    builder.StemPrefix = "/site";
    TLogDataRec tag = Record("10.0.0.1", 0, "/qfo_log/qfo_log.gif");
    // A tag request carries the visitor ID, screen resolution and page path in its query.
    // "uid=undefined" stands for no ID, and the expected session gets the model's NoVisitorID.
    tag.UriQuery = "uid=undefined&res=1280x1024&path=/shop/";
    builder.AddParsedHit(tag);
    builder.AddParsedHit(Record("10.0.0.1", Second, "/qfo_log/qfo_log.js"));
    builder.AddParsedHit(Record("10.0.0.1", 2 * Second, "/page.html"));
    // Three hits at 0, 1 and 2 seconds from one client make a single timed session.
    TQuarryModel& model = Finished();
    // The image passes a file filter that rejects it and keeps its own stem; the script never counts.
    EXPECT_EQ(HitStems(), (std::vector<std::string>{"/qfo_log/qfo_log.gif", "/site/page.html"}));
    // Index 0 is the tag image's hit, since it was read first.
    const TLogItem* hit = model.Hits->GetItem(0);
    EXPECT_EQ(static_cast<TCsUriStemItem*>(hit->Stem), model.TagImageStem);
    // The tag's query is not kept as the hit's query: the hit points to an item with empty text.
    EXPECT_EQ(static_cast<const TCsUriQueryItem*>(hit->Query)->Text, "");
    ASSERT_NE(hit->GetTagPath(), nullptr);
    EXPECT_EQ(hit->GetTagPath()->Text, "/shop/");
    ASSERT_EQ(model.TimedSessions->Count(), 1);
    const TSessionItem* session = model.TimedSessions->GetItem(0);
    EXPECT_EQ(static_cast<TResolutionItem*>(session->Resolution)->Text, "1280x1024");
    EXPECT_EQ(static_cast<TVisitorIDItem*>(session->VisitorID), model.NoVisitorID);
    EXPECT_EQ(session->Tagged, 1);
    // Tagged but without a cookie, because Record leaves the cookie as "-" and the tag's ID was
    // "undefined".
    EXPECT_EQ(session->HasCookie, 0);
}

// The texts of an interning list.
template <class List>
std::set<std::string> TextsOf(const List& list) {
    std::set<std::string> texts;
    for (const auto* item : list)
        texts.emplace(item->Text);
    return texts;
}

TEST_F(BuilderTest, EveryPieceOfATagIsInternedAndTheLastOneCounts) {
    TLogDataRec tag = Record("10.0.0.1", 0, "/qfo_log/qfo_log.gif");
    // The query repeats each key. The expectations show that the last path and resolution win. The
    // visitor is "second", because the later "uid=undefined" does not replace a real ID. The
    // "first" value shows that the text after the marker prefix is the ID.
    tag.UriQuery = "path=/shop/cart.php&uid=nci/cirw_ml=first&res=800x600&path=/news/today.htm&"
                   "uid=nci/cirw_ml=second&res=1024x768&uid=undefined";
    Builder().AddParsedHit(tag);
    TQuarryModel& model = Finished();
    const TLogItem* hit = model.Hits->GetItem(0);
    ASSERT_NE(hit->GetTagPath(), nullptr);
    EXPECT_EQ(hit->GetTagPath()->Text, "/news/today.htm");
    const TSessionItem* session = model.TimedSessions->GetItem(0);
    EXPECT_EQ(static_cast<TVisitorIDItem*>(session->VisitorID)->Text, "second");
    EXPECT_EQ(static_cast<TResolutionItem*>(session->Resolution)->Text, "1024x768");
    // Earlier values are still interned even though they lost: the first path becomes a stem item
    // and the first ID and resolution become items too, while "undefined" never does.
    EXPECT_TRUE(TextsOf(*model.Stems).contains("/shop/cart.php"));
    EXPECT_TRUE(TextsOf(*model.VisitorIDs).contains("first"));
    EXPECT_FALSE(TextsOf(*model.VisitorIDs).contains("undefined"));
    EXPECT_TRUE(TextsOf(*model.Resolutions).contains("800x600"));
    // Tag paths are stems only: the directories and file types are those of requested stems.
    EXPECT_EQ(TextsOf(*model.Directories), std::set<std::string>{"/qfo_log/"});
    EXPECT_EQ(TextsOf(*model.FileTypes), std::set<std::string>{".gif"});
}

TEST_F(BuilderTest, ARequestedStemThatWasATagPathFirstGetsItsDirectory) {
    TLogDataRec tag = Record("10.0.0.1", 0, "/qfo_log/qfo_log.gif");
    // The tag path interns "/shop/cart.php" before any request for it exists.
    tag.UriQuery = "path=/shop/cart.php";
    Builder().AddParsedHit(tag);
    Builder().AddParsedHit(Record("10.0.0.1", Second, "/shop/cart.php"));
    TQuarryModel& model = Finished();
    // The later request for the same text reuses the tag path's item, and only then does that stem
    // get its directory and file type.
    EXPECT_EQ(model.Hits->GetItem(0)->GetTagPath(),
              static_cast<TCsUriStemItem*>(model.Hits->GetItem(1)->Stem));
    EXPECT_TRUE(TextsOf(*model.Directories).contains("/shop/"));
    EXPECT_TRUE(TextsOf(*model.FileTypes).contains(".php"));
}

TEST_F(BuilderTest, VisitorIDsFromTagsAndCookies) {
    struct Case {
        const char* query;
        const char* cookie;
        const char* visitor;
        std::uint8_t hasCookie;
    };
    // Rows of query, cookie, expected visitor and expected HasCookie. Traced: a marked uid with no
    // cookie gives "abc" and counts as a cookie. A cookie without the marker gives "-" but still
    // sets HasCookie. A marker with an empty value gives "-" with HasCookie set. An empty cookie
    // behaves like "-".
    const Case cases[] = {
        {"uid=nci/cirw_ml=abc;x=1", "-", "abc", 1},
        {"uid=undefined", "-", "-", 0},
        // A cookie overrides the tag's visitor ID, even one without the marker.
        {"uid=nci/cirw_ml=abc", "nci/cirw_ml=def", "def", 1},
        {"uid=nci/cirw_ml=abc", "other=1", "-", 1},
        {"", "nci/cirw_ml=;", "-", 1},
        {"", "", "-", 0},
    };
    for (const Case& c : cases) {
        // A fresh builder per case, so each model holds one session and index 0 is that case's.
        builder_.reset();
        TLogDataRec tag = Record("10.0.0.1", 0, "/qfo_log/qfo_log.gif");
        tag.UriQuery = c.query;
        tag.Cookie = c.cookie;
        Builder().AddParsedHit(tag);
        const TSessionItem* session = Finished().TimedSessions->GetItem(0);
        EXPECT_EQ(static_cast<TVisitorIDItem*>(session->VisitorID)->Text, c.visitor) << c.query << c.cookie;
        EXPECT_EQ(session->HasCookie, c.hasCookie) << c.query << c.cookie;
    }
}

TEST_F(BuilderTest, AddressMasksLetClientsKnownByNamePass) {
    TBuilderFromLogFile& builder = Builder();
    builder.SetHostFilter("10.*");
    builder.AddParsedHit(Record("10.0.0.1", 0, "/in"));
    builder.AddParsedHit(Record("11.0.0.1", 0, "/out"));
    builder.AddParsedHit(Record("crawler.example.org", 0, "/named"));
    EXPECT_EQ(HitStems(), (std::vector<std::string>{"/in", "/named"}));
}

// A new client's city is found beside the next batch's interning: every client has the city of its country
// however the records come, those of the last batch too.
TEST_F(BuilderTest, EveryClientGetsItsCityInBatchesOfAnySize) {
    // Top-level domains and the countries they are shown as, without a table of names.
    const std::pair<std::string, std::string> countries[] = {{"de", ".DE"}, {"fr", ".FR"}, {"nz", ".NZ"}};
    // 1000 lines from 700 hosts: line i uses host i % 700, so hosts 0 to 299 appear twice. Their
    // country, host number mod 3, is the same on both lines.
    std::vector<TLogDataRec> records;
    for (int i = 0; i < 1000; ++i)
        records.push_back(
            Record("h" + std::to_string(i % 700) + ".example." + countries[i % 700 % 3].first, i * Second));
    // Batch sizes of 1, 300 (the last batch holding 100) and all at once, so the last batch holds
    // both new and repeated clients.
    for (const std::size_t batch : {std::size_t{1}, std::size_t{300}, records.size()}) {
        SCOPED_TRACE(batch);
        TQuarryModel& model = BuiltInBatches(records, batch);
        ASSERT_EQ(model.Domains->Count(), 700);
        for (const TDomainItem* client : *model.Domains) {
            const std::string name(client->HostName);
            // stoi stops at the first non-digit, so "h42.example.de" gives 42.
            const int number = std::stoi(name.substr(1));
            ASSERT_NE(client->City->Country, nullptr) << name;
            // With no table of country names, the display name is the domain in capitals, as the
            // pairs above list.
            EXPECT_EQ(client->City->Country->GetDisplayName(), countries[number % 3].second) << name;
        }
    }
}

// Each client of the model is numbered by its first line, and each hit's session is its own line's client
// (named as first spelled); lines with a cookie go by the visitor and are not looked at.
void ExpectClientsOfLines(const TQuarryModel& model, const std::vector<TLogDataRec>& records,
                          const std::vector<std::string>& clientOfLine) {
    // emplace leaves an existing key alone, so each name keeps the index of its first line: names
    // A, B, A, C give A=0, B=1, C=2.
    std::map<std::string, std::uint32_t> firstLineOrder;
    for (const std::string& name : clientOfLine)
        firstLineOrder.emplace(name, static_cast<std::uint32_t>(firstLineOrder.size()));
    // Addresses are compared by their text and other clients by host name, both checked against
    // the original spellings in clientOfLine.
    const auto nameOf = [](const TDomainItem& client) {
        return client.HasAddress ? client.AddressText() : std::string(client.HostName);
    };
    // One client per distinct name, so lines spelled in capitals must have joined the client of
    // the same name.
    ASSERT_EQ(model.Domains->Count(), static_cast<int>(firstLineOrder.size()));
    for (const TDomainItem* client : *model.Domains) {
        const std::string name = nameOf(*client);
        ASSERT_TRUE(firstLineOrder.contains(name)) << name;
        EXPECT_EQ(client->Serial, firstLineOrder[name]) << name;
    }
    // Hits are taken as lines in order, which assumes no line was dropped and the model keeps
    // reading order.
    std::size_t line = 0;
    for (const TLogItem* hit : *model.Hits) {
        // A line with a cookie belongs to its visitor's session, so its session client is not
        // checked.
        if (records[line].Cookie == "-") {
            ASSERT_EQ(nameOf(*static_cast<const TDomainItem*>(hit->TimedSession->Client)), clientOfLine[line])
                << line;
        }
        ++line;
    }
}

// However the records come, in batches of any size, each client is numbered by its first line, each hit's
// session is its own client's, and every line's cookie counts, also on a line of a client met before.
TEST_F(BuilderTest, ClientsAreNumberedByTheirFirstLineInBatchesOfAnySize) {
    std::vector<TLogDataRec> records;
    std::vector<std::string> clientOfLine;
    for (int i = 0; i < 9000; ++i) {
        // Every fifth line a new client; the others come back to one met before, in an earlier batch or this.
        const int client = i % 5 == 0 ? i / 5 : (i * 37) % (i / 5 + 1);
        const std::string name =
            client % 2 ? "h" + std::to_string(client) + ".example.org"
                       : "10.1." + std::to_string(client / 256) + "." + std::to_string(client % 256);
        // A name comes back in capitals: the same client.
        std::string spelled = name;
        // Only repeat lines are capitalised; the capitals change host names and leave addresses as
        // they are.
        if (i % 5 != 0 && i % 3 == 0)
            std::transform(spelled.begin(), spelled.end(), spelled.begin(), UpperAscii);
        records.push_back(Record(spelled, i * Second));
        // Every seventh repeat line carries one of four visitor IDs, v0 to v3, chosen by i % 4.
        if (i % 5 != 0 && i % 7 == 0)
            records.back().Cookie = "nci/cirw_ml=v" + std::to_string(i % 4);
        clientOfLine.push_back(name);
    }
    // Batch sizes 1, 1000 and 4100 (the last batch 800), and all at once, so repeats reach back
    // into earlier batches.
    for (const std::size_t batch : {std::size_t{1}, std::size_t{1000}, std::size_t{4100}, records.size()}) {
        SCOPED_TRACE(batch);
        TQuarryModel& model = BuiltInBatches(records, batch);
        ExpectClientsOfLines(model, records, clientOfLine);
        // The four cookie values plus "-" for lines without one.
        EXPECT_EQ(TextsOf(*model.VisitorIDs), (std::set<std::string>{"-", "v0", "v1", "v2", "v3"}));
    }
}

// Runs of lines from one client, as most logs have them, across batch ends too: a line takes the client of
// the line before only when it is that client, whatever kind of client either is; a name spelled in other
// capitals within a run is still the same client.
TEST_F(BuilderTest, RunsOfLinesFromOneClientKeepTheirClients) {
    // Clients that a comparison of too few bytes or of the wrong field would take for one another.
    const std::string clients[] = {"10.0.0.1",    "10.0.0.2",    "::1",       "2001:db8::1",
                                   "a.example",   "b.example",   "c.example", "10.0.0.1.example",
                                   "2001:db8::2", "a.example.x", "10.0.1.1",  "b.example"};
    std::vector<TLogDataRec> records;
    std::vector<std::string> clientOfLine;
    for (int run = 0; run < 900; ++run) {
        // Consecutive runs step through the table by 7, shifted by one every 12 runs. Runs 0, 1
        // and 12 use entries 0, 7 and 1, so a run mostly follows a different client.
        const std::string& name = clients[(run * 7 + run / 12) % std::size(clients)];
        // Runs of 1 to 6 lines.
        for (int i = 0; i < 1 + run % 6; ++i) {
            std::string spelled = name;
            // In every fifth run the odd lines are capitalised, so a run mixes spellings of one
            // name.
            if (i % 2 == 1 && run % 5 == 0)
                std::transform(spelled.begin(), spelled.end(), spelled.begin(), UpperAscii);
            records.push_back(Record(spelled, static_cast<std::int64_t>(records.size()) * Second));
            clientOfLine.push_back(name);
        }
    }
    // Batches of 257 and 300 cut runs at different points, so runs are split across batch ends.
    for (const std::size_t batch : {std::size_t{1}, std::size_t{257}, std::size_t{300}, records.size()}) {
        SCOPED_TRACE(batch);
        ExpectClientsOfLines(BuiltInBatches(records, batch), records, clientOfLine);
    }
}

TEST_F(BuilderTest, NameTermsDropNeverResolvedAddressesAndTheirClients) {
    for (const bool exclusion : {false, true}) {
        builder_.reset();
        TBuilderFromLogFile& builder = Builder();
        // A name term tests host names. The address-only client fails the inclusion
        // "*.example.org" and is dropped together with its client. It passes the exclusion
        // "-*.bad.org" and is kept.
        builder.SetHostFilter(exclusion ? "-*.bad.org" : "*.example.org");
        builder.AddParsedHit(Record("10.9.9.9", 0, "/address"));
        builder.AddParsedHit(Record("www.example.org", 0, "/named"));
        TQuarryModel& model = Finished();
        EXPECT_EQ(HitStems(), exclusion ? (std::vector<std::string>{"/address", "/named"})
                                        : (std::vector<std::string>{"/named"}));
        // Dropped lines leave no client behind: one client when including, two when excluding.
        EXPECT_EQ(model.Domains->Count(), exclusion ? 2 : 1);
    }
}

TEST_F(BuilderTest, ProcessLineRoutesDirectivesProblemsAndOwnSites) {
    OwnHostList = {"example.com", ""};
    TLogParserOptions options = test::StandInOptions();
    // With several sites, each line starts with the site's host, and that host is prefixed to the
    // stem as "site:".
    options.MultipleSites = true;
    TBuilderFromLogFile& builder = Builder(options);
    // The plain line without a site field is what sets the format.
    builder.DetectFormat(R"(1.2.3.4 - - [17/May/2015:10:05:03 +0000] "GET / HTTP/1.1" 200 5)", "");
    ASSERT_EQ(builder.GetFormat(), TLogLineParser::FormatApache);
    struct Case {
        const char* line;
        bool accepted;
    };
    const Case cases[] = {
        {"   \t", false},
        {"#Date: 2015-05-17 00:00:00", false},
        {"#Software: a comment", false},
        {R"(example.com 1.2.3.4 - - [17/May/2015:10:05:03 +0000] "GET /a HTTP/1.1" 200 5)", true},
        {R"(www.example.com 1.2.3.4 - - [17/May/2015:10:05:04 +0000] "GET /b HTTP/1.1" 200 5)", true},
        {R"(other.org 1.2.3.4 - - [17/May/2015:10:05:05 +0000] "GET /c HTTP/1.1" 200 5)", false},
        // Another site's line that names the own host after a blank belongs to the site.
        {R"(other.org 1.2.3.4 - - [17/May/2015:10:05:06 +0000] "GET /d HTTP/1.1" 200 5 "-" "a www.example.com")",
         true},
        {R"(1.2.3.4 - - [17/May/2015:10:05:07 +0000] "GET /e HTTP/1.1" 200 5)", false},
        {"1.2.3.4 - - [99/May/2015:10:05:07 +0000] \"GET /f HTTP/1.1\" 200 5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(builder.ProcessLine(c.line), c.accepted) << c.line;
    EXPECT_EQ(HitStems(), (std::vector<std::string>{"example.com:/a", "www.example.com:/b", "other.org:/d"}));
    // Only the unparsable date is a parse problem: the other rejected lines are turned away
    // without one.
    ASSERT_EQ(problems_.ParseProblems.Count(), 1u);
    EXPECT_EQ(problems_.ParseProblems.GetItem(0).Line, cases[8].line);
}

TEST_F(BuilderTest, ProcessLineAndTheLoaderRouteLinesAlike) {
    struct Case {
        const char* name;
        bool multipleSites;
        std::string text;
        std::size_t accepted;
        std::vector<std::string> problemLines;
    };
    // Each case sets the site mode, the text, the accepted count and the lines expected as
    // problems. In the W3C text a "#Fields" directive redefines the columns, and "#Date" supplies
    // the day for lines that give only a time. A bad "#Date" and a bad time are problems; the
    // control-character line is not.
    const Case cases[] = {
        {"W3C directives, blank lines and comments",
         false,
         "#Software: a comment\n#Fields: date time c-ip cs-method cs-uri-stem sc-status sc-bytes\n"
         "2015-05-17 10:00:00 1.2.3.4 GET /a 200 5\r\n#Date: not a date\n\n \t\x01\r\n"
         "#Fields: time c-ip cs-method cs-uri-stem sc-status sc-bytes\n#Date: 2015-05-18 00:00:00\n"
         "10:00:01 1.2.3.4 GET /b 200 5\n10:00:xx 1.2.3.4 GET /c 200 5\n",
         2,
         {"#Date: not a date", "10:00:xx 1.2.3.4 GET /c 200 5"}},
        {"Apache lines of several sites",
         true,
         "own.example 1.2.3.4 - - [17/May/2015:10:05:03 +0000] \"GET /a HTTP/1.1\" 200 5\n"
         "other.org 1.2.3.4 - - [17/May/2015:10:05:04 +0000] \"GET /b HTTP/1.1\" 200 5\n"
         "# a comment\n1.2.3.4 - - [99/May/2015:10:05:07 +0000] \"GET /f HTTP/1.1\" 200 5\n",
         1,
         {"1.2.3.4 - - [99/May/2015:10:05:07 +0000] \"GET /f HTTP/1.1\" 200 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TLoadHarness harness;
        // Without the cache the harness reads the file itself, so both routes parse the same text.
        harness.Options.UseCache = false;
        harness.Options.Parser.MultipleSites = c.multipleSites;
        harness.Options.OwnHosts = {"own.example"};
        // The loader's outcome is taken first; the same text is then run through ProcessLine and
        // both are compared.
        const test::TLoadOutcome loaded = harness.Load({{harness.Write("site.log", c.text), ""}});
        EXPECT_EQ(loaded.Hits.size(), c.accepted);
        ASSERT_EQ(loaded.Problems.size(), c.problemLines.size());

        builder_.reset();
        // Problems of the previous case would shift the indices compared below.
        problems_.ClearParseProblems();
        // ProcessLine judges own sites by the global list, so it must hold the hosts the harness
        // was given.
        OwnHostList = harness.Options.OwnHosts;
        TBuilderFromLogFile& builder = Builder(harness.Options.Parser);
        const std::vector<std::string> lines = test::SplitLogLines(c.text);
        builder.DetectFormat(lines[0], "");
        std::size_t accepted = 0;
        for (const std::string& line : lines)
            accepted += builder.ProcessLine(line);
        EXPECT_EQ(accepted, c.accepted);
        ASSERT_EQ(problems_.ParseProblems.Count(), c.problemLines.size());
        for (std::size_t i = 0; i < c.problemLines.size(); ++i) {
            const TParseError& problem = problems_.ParseProblems.GetItem(i);
            EXPECT_EQ(problem.Line, c.problemLines[i]);
            // The loader reports each problem as its reason, " ::: " and the line.
            EXPECT_EQ(loaded.Problems[i], problem.Reason + " ::: " + problem.Line);
        }
    }
}

TEST_F(BuilderTest, ByteCountsOfEverySizeReachTheModelWhole) {
    TBuilderFromLogFile& builder = Builder();
    // Sizes at 2^31, 2^32 - 1, 5 GiB and 2^40 + 1, so none can pass through a 32-bit count
    // unharmed.
    const std::int64_t sizes[] = {0, 2'147'483'648, 4'294'967'295, 5'368'709'120, 1'099'511'627'777};
    std::int64_t millis = 0;
    for (const std::int64_t size : sizes) {
        // Lines one second apart from one client, making a single session.
        TLogDataRec record = Record("10.0.0.1", millis += Second);
        record.BytesSent = size;
        builder.AddParsedHit(record);
    }
    TQuarryModel& model = Finished();
    std::vector<std::int64_t> hitBytes;
    for (const TLogItem* hit : *model.Hits)
        hitBytes.push_back(static_cast<std::int64_t>(hit->GetBytes()));
    EXPECT_EQ(hitBytes, std::vector<std::int64_t>(std::begin(sizes), std::end(sizes)));
    ASSERT_EQ(model.TimedSessions->Count(), 1);
    // The sum of the sizes: 2,147,483,648 + 4,294,967,295 + 5,368,709,120 + 1,099,511,627,777 =
    // 1,111,322,787,840.
    EXPECT_EQ(model.TimedSessions->GetItem(0)->GetBytes(), 1'111'322'787'840u);
}

// The kinds are those of the wildcards that the model is finished with, found before the sessions count them;
// a stem may be of more than one kind, and a session counts it by the first that applies.
TEST_F(BuilderTest, EveryStemGetsTheKindsOfTheWildcardsTheLoadIsFinishedWith) {
    const struct {
        const char* ending;
        bool page, file, image;
    } kinds[] = {
        {".html", true, false, false}, {"/", true, false, false},    {".ZIP", false, true, false},
        {".pdf", false, true, true},   {".png", false, false, true}, {".css", false, false, false},
    };
    // Three stems per ending, 18 distinct stems in all, since each stem also carries its index.
    constexpr int StemsOfAKind = 3;
    TBuilderFromLogFile& builder = Builder();
    int hits = 0;
    for (int i = 0; i < StemsOfAKind; ++i)
        for (const auto& kind : kinds)
            builder.AddParsedHit(Record("10.0.0.1", hits++ * Second, "/s" + std::to_string(i) + kind.ending));
    // Lists of page, file and image wildcards given at finish. ".ZIP" matching "*.zip" shows the
    // match ignores case, and ".pdf" is in both the file and image lists.
    builder.Finish({"*.html; *.", "*.zip; *.pdf", "*.png; *.pdf", 30}, nullptr);
    const TQuarryModel& model = *CurrentModel;

    ASSERT_EQ(model.Stems->Count(), hits);
    for (const TCsUriStemItem* stem : *model.Stems) {
        // The endings cannot be confused, since "/s0/" ends only with "/" and each other stem has
        // one extension.
        const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                       [&](const auto& kind) { return stem->Text.ends_with(kind.ending); });
        ASSERT_NE(kind, std::end(kinds)) << stem->Text;
        EXPECT_EQ(stem->IsPage, kind->page) << stem->Text;
        EXPECT_EQ(stem->IsFile, kind->file) << stem->Text;
        EXPECT_EQ(stem->IsImage, kind->image) << stem->Text;
    }
    ASSERT_EQ(model.TimedSessions->Count(), 1);
    TSessionItem& session = *model.TimedSessions->GetItem(0);
    // Pages are ".html" and "/", 6 stems. Files are ".ZIP" and ".pdf", also 6. Images count only
    // ".png" (3), because ".pdf" is counted as a file first.
    EXPECT_EQ(session.GetPageCount(), 2 * StemsOfAKind);
    EXPECT_EQ(session.GetFileCount(), 2 * StemsOfAKind);
    EXPECT_EQ(session.GetImageCount(), StemsOfAKind);
}

TEST_F(BuilderTest, SessionSetsOfAHandMadeLog) {
    TBuilderFromLogFile& builder = Builder();
    // Client A: a visit, then another exactly 30 minutes after its last hit.
    builder.AddParsedHit(Record("10.0.0.1", 0, "/a1.html"));
    builder.AddParsedHit(Record("10.0.0.1", 10 * Minute, "/a2.html"));
    builder.AddParsedHit(Record("10.0.0.1", 40 * Minute, "/a3.html"));
    // Clients B and C share a cookie visitor ID, days apart.
    TLogDataRec b = Record("10.0.0.2", 0, "/b.html");
    // The same visitor ID ties B's and C's separate clients into one client session despite three
    // days between them.
    b.Cookie = "nci/cirw_ml=v1";
    TLogDataRec c = Record("10.0.0.3", 3 * 1440 * Minute, "/c.html");
    c.Cookie = "nci/cirw_ml=v1";
    builder.AddParsedHit(b);
    builder.AddParsedHit(c);
    TQuarryModel& model = Finished();
    // With no other choice made, the model's sessions are the timed ones.
    EXPECT_EQ(model.Sessions, model.TimedSessions.get());
    ASSERT_EQ(model.TimedSessions->Count(), 4);
    ASSERT_EQ(model.ClientSessions->Count(), 2);
    std::multiset<int> timedSizes;
    for (const TSessionItem* session : *model.TimedSessions) {
        timedSizes.insert(session->Hits.Count());
        for (const TLogItem* hit : session->Hits)
            EXPECT_EQ(hit->TimedSession, session);
    }
    // Timed sessions: A's two visits plus one each for B and C.
    EXPECT_EQ(timedSizes, (std::multiset<int>{1, 1, 1, 2}));
    std::multiset<int> clientSizes;
    for (const TSessionItem* session : *model.ClientSessions) {
        clientSizes.insert(session->Hits.Count());
        for (const TLogItem* hit : session->Hits)
            EXPECT_EQ(hit->ClientSession, session);
    }
    // Client sessions: all three of A's hits, and B with C by their visitor.
    EXPECT_EQ(clientSizes, (std::multiset<int>{2, 3}));
}

TEST_F(BuilderTest, OnlyReferrersOfTheOwnSiteCountAsDirect) {
    OwnHostList = {"www.mysite.dev"};
    const struct {
        const char* referrer;
        const char* entry;
    } cases[] = {
        {"http://blog.other.dev/post", "http://blog.other.dev/post"}, // same ending, another site
        {"https://www.uni.edu/links", "https://www.uni.edu/links"},
        {"http://news.bbc.co.uk/story", "http://news.bbc.co.uk/story"},
        {"http://www.mysite.dev/a.html", "[ Direct ]"},
        {"https://mysite.dev/b.html", "[ Direct ]"},
    };
    // Each case comes from its own client, so each makes its own session; the stem "/i.html"
    // records which case it was.
    TBuilderFromLogFile& builder = Builder();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TLogDataRec record = Record("10.0.0." + std::to_string(i + 1), 0, "/" + std::to_string(i) + ".html");
        record.Referrer = cases[i].referrer;
        builder.AddParsedHit(record);
    }
    TQuarryModel& model = Finished();
    ASSERT_EQ(model.TimedSessions->Count(), static_cast<int>(std::size(cases)));
    for (const TSessionItem* session : *model.TimedSessions) {
        const std::string stem(static_cast<const TCsUriStemItem*>(session->Hits.GetItem(0)->Stem)->Text);
        // stoi("3.html") stops at the dot and gives 3.
        const auto& c = cases[std::stoi(stem.substr(1))];
        EXPECT_EQ(session->GetReferer(model)->Text, c.entry) << c.referrer;
    }
}

// Records the bars shown, each position set as a step, and the hiding.
class TStepRecordingDisplay final : public TProgressDisplay {
public:
    // One frame per animation, so showing a bar adds no extra calls.
    int FrameCount(TProgressAnimation) const override { return 1; }
    void ShowProgress(const TProgressBar& bar, bool, bool) override {
        // Records the caption and maximum of each bar, which is all the expectations compare.
        Calls.push_back("show " + bar.Caption + " max=" + std::to_string(bar.Max));
    }
    void SetPosition(std::int64_t) override { Calls.push_back("step"); }
    void UpdateProgress(const TProgressBar&) override {}
    void ProcessMessages() override {}
    void HideProgress() override { Calls.push_back("hide"); }
    void SetStatusText(std::string_view) override {}
    std::vector<std::string> Calls;
};

TEST_F(BuilderTest, SessionProgressStepsEvery2000SessionsOfEachPass) {
    // Each bar replaces the one before, hiding it first.
    const std::string first = "show Analyzing sessions (first pass)... max=";
    const std::string second = "show Analyzing sessions (second pass)... max=";
    const auto steps = [](int count) { return std::vector<std::string>(count, "step"); };
    const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> calls;
        for (const auto& part : parts)
            calls.insert(calls.end(), part.begin(), part.end());
        return calls;
    };
    struct Case {
        int hits;
        int clients;
        bool visitorID; // a second pass regroups the client sessions
        std::vector<std::string> calls;
    };
    // Rows of hits, clients, whether there is a visitor ID, and the expected calls. The first
    // pass's maximum is hits / 2000 in integers: 6000 gives 3, 4001 gives 2 and 1 gives 0. The
    // second pass's maximum is clients / 2000: 4000 gives 2 and 1000 gives 0. A second pass
    // appears only when a visitor ID is present.
    const Case cases[] = {
        {0, 1, false, {"hide"}},
        {1, 1, false, {"hide", first + "0", "hide"}},
        {6000, 2, false, join({{"hide", first + "3"}, steps(2), {"hide"}})},
        {4000, 4000, true,
         join({{"hide", first + "2"}, steps(1), {"hide", second + "2"}, steps(2), {"hide"}})},
        {4001, 4001, true,
         join({{"hide", first + "2"}, steps(2), {"hide", second + "2"}, steps(2), {"hide"}})},
        {4001, 1000, true, join({{"hide", first + "2"}, steps(2), {"hide", second + "0"}, {"hide"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hits) + " hits of " + std::to_string(c.clients) + " clients");
        TStepRecordingDisplay display;
        // A display and progress of its own, so only this case's calls are recorded.
        TProgress progress(display, prompter_, clock_);
        {
            // No problem recorder, since these records are never parsed from text.
            TBuilderFromLogFile builder({}, nullptr, &progress, QFO_SOURCE_DATA "/SearchEngines.dat");
            std::vector<TLogDataRec> records;
            for (int i = 0; i < c.hits; ++i) {
                const int client = i % c.clients;
                records.push_back(Record(
                    "10.0." + std::to_string(client / 256) + "." + std::to_string(client % 256), i * 100));
                // Only the first line gets a cookie, which is enough to bring in the second pass.
                if (c.visitorID && i == 0)
                    records.back().Cookie = "nci/cirw_ml=v1";
            }
            builder.AddParsedHits(records);
            builder.FinishHits();
            builder.Finish();
        }
        EXPECT_EQ(display.Calls, c.calls);
        // This builder finished into the global model outside the fixture, so the model is cleared
        // for the next case.
        CurrentModel.reset();
    }
}

TEST_F(BuilderTest, ClientSessionsHaveTheFiguresTheirHitsGive) {
    TBuilderFromLogFile& builder = Builder();
    // One visit of pages, files and images, two of them in the same second, with times taken; a visit of one
    // hit; and a client of two visits, whose client session is not one visit.
    const struct {
        const char* client;
        std::int64_t millis;
        const char* stem;
        std::int32_t timeTaken;
    } lines[] = {{"10.0.0.1", 0, "/a.html", 300},          {"10.0.0.1", 0, "/logo.gif", 20},
                 {"10.0.0.1", 5 * Second, "/b.html", 0},   {"10.0.0.1", 9 * Minute, "/setup.zip", 4000},
                 {"10.0.0.1", 10 * Minute, "/a.html", 10}, {"10.0.0.2", 0, "/a.html", 0},
                 {"10.0.0.3", 0, "/b.html", 50},           {"10.0.0.3", 2 * 60 * Minute, "/a.html", 70}};
    for (const auto& line : lines) {
        TLogDataRec record = Record(line.client, line.millis, line.stem);
        record.TimeTaken = line.timeTaken;
        record.BytesSent = 1000 + line.timeTaken;
        builder.AddParsedHit(record);
    }
    TQuarryModel& model = Finished();
    ASSERT_EQ(model.ClientSessions->Count(), 3);
    // Each stored client session is compared with figures worked out afresh from the same hits and
    // start time, so incremental counting during the load must agree with CalculateFigures and
    // GetPath.
    for (TSessionItem* session : *model.ClientSessions) {
        TSessionItem computed;
        computed.StartTime = session->StartTime;
        computed.Hits.ShareWith(session->Hits);
        computed.CalculateFigures(model);
        computed.GetPath(model);
        const std::string client = IPToStr(session->Client->Address);
        EXPECT_EQ(session->GetPageCount(), computed.GetPageCount()) << client;
        EXPECT_EQ(session->GetFileCount(), computed.GetFileCount()) << client;
        EXPECT_EQ(session->GetImageCount(), computed.GetImageCount()) << client;
        EXPECT_EQ(session->GetStemCount(), computed.GetStemCount()) << client;
        EXPECT_EQ(session->GetBytes(), computed.GetBytes()) << client;
        EXPECT_EQ(session->GetSpeed(), computed.GetSpeed()) << client;
        EXPECT_EQ(session->GetDuration(model), computed.GetDuration(model)) << client;
        EXPECT_EQ(session->Path.Get(), computed.Path.Get()) << client;
        EXPECT_NE(session->Path.Get(), nullptr) << client;
    }
}

TEST_F(BuilderTest, RobotVerdictsAreSettledAfterTheLoad) {
    SpiderAgentList.LoadFromLines({"bot"});
    TBuilderFromLogFile& builder = Builder();
    // A spider's first session marks its client; the client's later human-looking session is then a robot
    // too, whatever order the sessions are decided in.
    TLogDataRec spider = Record("10.0.0.1", 0, "/a.html");
    // "SomeBot/1.0" matches the list entry "bot" despite the capital letter.
    spider.UserAgent = "SomeBot/1.0";
    // The client's human-looking hit, a day later, is added before the spider's, so the robot mark
    // must reach back to a session already seen.
    builder.AddParsedHit(Record("10.0.0.1", 1440 * Minute, "/b.html"));
    builder.AddParsedHit(spider);
    builder.AddParsedHit(Record("10.0.0.2", 0, "/c.html"));
    TQuarryModel& model = Finished();
    std::vector<std::uint8_t> first;
    for (const auto& set : {model.TimedSessions.get(), model.ClientSessions.get()})
        for (const TSessionItem* session : *set) {
            EXPECT_NE(session->RobotState, RobotUndecided);
            first.push_back(session->RobotState);
        }
    // Deciding again must change nothing, so the states left by the load are already settled.
    model.DecideRobotStates();
    std::vector<std::uint8_t> again;
    for (const auto& set : {model.TimedSessions.get(), model.ClientSessions.get()})
        for (TSessionItem* session : *set) {
            again.push_back(session->RobotState);
            EXPECT_EQ(session->IsRobot(model),
                      session->Client->HasAddress && IPToStr(session->Client->Address) == "10.0.0.1");
        }
    EXPECT_EQ(first, again);
}

TEST_F(BuilderTest, TheRealCombinedLogMatchesIndependentCounts) {
    const auto lines = test::ReadLogLines(test::RealLogPath("elastic/apache_logs"));
    // The real log has exactly 10,000 lines.
    ASSERT_EQ(lines.size(), 10'000u);
    for (const bool removeZero : {false, true}) {
        builder_.reset();
        problems_.ClearParseProblems();
        TLogParserOptions options;
        // Index file option for this log's requests.
        options.IndexFile = "index.html";
        TBuilderFromLogFile& builder = Builder(options);
        builder.SetRemoveZeroBandwidth(removeZero);
        // The format is detected from the first line, as in the other ProcessLine tests.
        builder.DetectFormat(lines[0], "");
        int accepted = 0;
        for (const std::string& line : lines)
            accepted += builder.ProcessLine(line);
        // Every line parses (the one with an unclosed agent quote too) and is accepted before the filters.
        EXPECT_EQ(accepted, 10'000);
        EXPECT_EQ(problems_.ParseProblems.TotalCount(), 0);
        TQuarryModel& model = Finished();
        std::uint64_t bytes = 0;
        for (const TLogItem* hit : *model.Hits)
            bytes += hit->GetBytes();
        // Dropping the zero-byte lines loses hits and perhaps clients, never bytes.
        EXPECT_EQ(bytes, 2'747'282'740u);
        if (!removeZero) {
            EXPECT_EQ(model.Hits->Count(), 10'000);
            EXPECT_EQ(model.Domains->Count(), 1'753);
        } else {
            EXPECT_LT(model.Hits->Count(), 10'000);
            EXPECT_LE(model.Domains->Count(), 1'753);
        }
        int timedHits = 0;
        for (const TSessionItem* session : *model.TimedSessions)
            timedHits += session->Hits.Count();
        int clientHits = 0;
        for (const TSessionItem* session : *model.ClientSessions)
            clientHits += session->Hits.Count();
        // Each hit sits in exactly one timed session and one client session, so both sums equal
        // the hit count.
        EXPECT_EQ(timedHits, model.Hits->Count());
        EXPECT_EQ(clientHits, model.Hits->Count());
        // A client session may hold several clients through a visitor ID, so there are never more
        // client sessions than clients.
        EXPECT_LE(model.ClientSessions->Count(), model.Domains->Count());
    }
}

} // namespace
} // namespace qfo
