#include "TableReportFixture.h"
#include "model/TextCompare.h"
#include "reports/FileReport.h"
#include "reports/HitsOfSession.h"
#include "reports/LogItemsReport.h"
#include "reports/QueryReport.h"
#include "reports/RefererReports.h"
#include "reports/SessionReport.h"
#include "reports/VisitorReports.h"
#include "support/LocaleScope.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>

namespace qfo::test {
namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

template <class Key>
int CompareKeys(const Key& a, const Key& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::vector<std::int64_t> AsciiTextRanks(const std::vector<std::string_view>& texts) {
    return RanksOfAsciiTexts(texts.size(), [&](std::size_t number, std::string&) { return texts[number]; });
}

TEST(RowSortKeys, TextKeysOrderAsTheTextCompares) {
    const struct {
        std::string_view a, b;
    } cases[] = {
        {"abc", "ABC"},
        {"abc", "abd"},
        {"ab", "abc"},
        {"", "a"},
        {"_x", "Ax"},
        {"[", "a"},
        {"z", "\xC3\xA9"}, // é after every ASCII letter
        {"\xC3\xA9", "\xC3\x89"},
        {"\xE9", "\xC3\xA9"},
        {"\xE9", "\xC9"}, // a Latin-1 byte is a character
        {"\xC3\xA9t", "\xC3\xA9"},
        {"\xFF", "\xC3\xBF"},
        {"\xF0\x9F\x98\x80", "\xC3\xBF"},
        // Texts beyond the first 16 bytes, and texts that differ only there or in length.
        {"0123456789abcdef", "0123456789ABCDEF"},
        {"0123456789abcdef", "0123456789abcdefg"},
        {"0123456789abcdefgh", "0123456789ABCDEFGI"},
        {"0123456789abcdefgh", "0123456789abcdeg"},
        {"crawl-66-249-66-1.googlebot.com", "crawl-66-249-66-10.googlebot.com"},
        {"a", std::string_view("a\0", 2)},
        {std::string_view("a\0b", 3), "a"},
        {"10.0.0.2", "10.0.0.10"},
        {"1.2.3.4", "10.2.3.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        EXPECT_EQ(CompareKeys(FoldedTextKey(c.a), FoldedTextKey(c.b)), Sign(CompareText(c.a, c.b)));
        EXPECT_EQ(CompareKeys(FoldedTextKey(c.b), FoldedTextKey(c.a)), Sign(CompareText(c.b, c.a)));
        const std::vector<std::int64_t> ranks = AsciiTextRanks({c.a, c.b});
        EXPECT_EQ(CompareKeys(ranks[0], ranks[1]), Sign(CompareTextAscii(c.a, c.b)));
        EXPECT_EQ(AsciiTextRanks({c.b, c.a}), (std::vector<std::int64_t>{ranks[1], ranks[0]}));
    }
}

// Enough texts to be taken and sorted on the workers in parts: addresses in many groups by their first
// bytes and in one large group, long names that tie in their first 16 bytes, in case, or whole, and groups
// of one or two texts (the first, the last and between the others).
TEST(RowSortKeys, ManyTextsRankAsTheTextCompare) {
    std::vector<std::string> texts;
    for (int i = 0; i < 90000; ++i)
        texts.push_back(i % 4 == 0   ? "10." + std::to_string(i % 256) + "." + std::to_string(i / 256) + ".1"
                        : i % 4 == 1 ? std::to_string(i % 9973) + "." + std::to_string(i % 7) + ".2.3"
                        : i % 4 == 2 ? "crawl-66-249-66-" + std::to_string(i % 7000) + ".googlebot.com"
                                     : "CRAWL-66-249-66-" + std::to_string(i % 500) + ".GoogleBot.com");
    for (const char* alone : {"~", "!", "a", "zz.example.org", "ZZ.EXAMPLE.ORG"})
        texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(texts.size() / 2), alone);
    std::vector<std::uint32_t> sorted = DistinctNumbers(texts.size());
    std::sort(sorted.begin(), sorted.end(),
              [&](std::uint32_t a, std::uint32_t b) { return CompareTextAscii(texts[a], texts[b]) < 0; });
    const std::vector<std::int64_t> expected = RanksOfSorted(
        sorted, [&](std::uint32_t a, std::uint32_t b) { return CompareTextAscii(texts[a], texts[b]); });
    EXPECT_EQ(RanksOfAsciiTexts(
                  texts.size(),
                  [&](std::size_t number, std::string&) -> std::string_view { return texts[number]; }),
              expected);
}

TEST(RowSortKeys, NumberKeysOrderAsTheNumbers) {
    const double numbers[] = {-1e300, -2.5, -1, -1e-300, -0.0, 0.0, 1e-300, 0.5, 1, 3, 1e300};
    for (double a : numbers)
        for (double b : numbers)
            EXPECT_EQ(CompareKeys(NumberKey(a), NumberKey(b)), CompareKeys(a, b)) << a << " / " << b;
    EXPECT_LT(NumberKey(std::int32_t{-7}), NumberKey(std::int32_t{2}));
    EXPECT_LT(NumberKey(std::uint64_t{4000000000}), NumberKey(std::uint64_t{4000000001}));
}

// Majors as close as ranks are placed by counting, others sorted: either way the rows come in the order of
// their majors, rows of equal majors in their own order, in both directions.
TEST(RowSortKeys, RowsOrderByTheirMajorsAndKeepTheirOrderInTies) {
    constexpr std::int64_t Far = std::int64_t{1} << 40;
    const struct {
        const char* Shape;
        std::vector<std::int64_t> Majors;
    } cases[] = {
        {"one row", {5}},
        {"ranks with ties", {3, 0, 2, 0, 3, 1, 2, 0}},
        {"distinct ranks", {4, 1, 0, 3, 2}},
        {"negative, as close as the rows", {-1, -3, -2, -3, -1}},
        {"one major", {7, 7, 7}},
        {"a major just beyond the rows' count", {0, 4, 1, 4}},
        {"far apart", {Far, -Far, 0, Far, 3}},
        {"beyond 32 bits apart", {INT64_MIN, INT64_MAX, 0, INT64_MIN, -1}},
    };
    for (const auto& [shape, majors] : cases)
        for (const int direction : {1, -1}) {
            std::vector<std::uint32_t> expected(majors.size());
            std::iota(expected.begin(), expected.end(), 0u);
            std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
                return direction > 0 ? majors[a] < majors[b] : majors[a] > majors[b];
            });
            const TSortVector<std::uint32_t> order =
                OrderByMajors(TSortVector<std::int64_t>(majors.begin(), majors.end()), direction);
            EXPECT_EQ(std::vector<std::uint32_t>(order.begin(), order.end()), expected)
                << shape << ", direction " << direction;
        }
}

TEST(RowSortKeys, RanksShareTiesAndFollowTheCompare) {
    const std::vector<std::string> texts{"b", "A", "a", "c", "B", "a"};
    const auto ranks = RanksByKey(texts, [](const std::string& text) { return FoldedTextKey(text); });
    EXPECT_EQ(ranks, (std::vector<std::int64_t>{1, 0, 0, 2, 1, 0}));
    EXPECT_EQ(AsciiTextRanks({"host-17.example.org", "host-1.example.org", "HOST-17.EXAMPLE.ORG",
                              "host-17.example.or", "host-17.example.org."}),
              (std::vector<std::int64_t>{2, 0, 2, 1, 3}));
    const std::vector<int> numbers{5, -1, 5, 3};
    EXPECT_EQ(RanksByCompare(numbers, [](int a, int b) { return CompareKeys(a, b); }),
              (std::vector<std::int64_t>{2, 0, 2, 1}));
}

// The order a stable sort by the report's CompareRows gives: what the keys must reproduce.
std::vector<int> CompareOrder(const TReportRows& rows, int column, int direction) {
    std::vector<int> order(static_cast<std::size_t>(rows.RowCount()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int compared = rows.CompareRows(a, b, column);
        return direction < 0 ? compared > 0 : compared < 0;
    });
    return order;
}

// Names that differ in case only, non-ASCII names (UTF-8 and Latin-1 bytes), figures that tie, times that
// tie, and IPv4 and IPv6 clients and clients known by name.
class RowSortKeysReportTest : public TableReportFixture {
protected:
    RowSortKeysReportTest() {
        TRefererItem* upper = Referer("http://Search.example/Q");
        TRefererItem* lower = Referer("http://search.example/q");
        TRefererItem* accented = Referer("http://\xC3\xA9t\xC3\xA9.example/");
        tied = Session(
            {{0, "/a.htm", 100, 0, upper, "x=1"}, {0, "/A.htm", 100, 0, lower, "X=1"}, {0, "/b.gif", 50}},
            Client("192.0.2.7"), 40000);
        Session({{0, "/\xC3\xA9t\xC3\xA9.htm", 100, 0, accented}, {30, "/\xC3\x89T\xC3\x89.htm", 7}},
                Client("2001:db8::1"), 40000);
        Session({{0, "/\xE9t\xE9.htm", 100, 0, upper, "q=\xE9"}, {0, "/Z.zip", 100}, {0, "/a.htm", 7}},
                Client("192.0.2.20"), 40000.5);
        Session({{0, "/_.htm", 50, 0, lower, "x=1"}, {0, "/A.htm", 100}}, Client("10.0.0.1"), 40001);
        Session({{0, "/b.gif", 100}}, Client("192.0.2.7"), 40001);
        // IPv6 addresses that differ in their high words only, or in their low ones only.
        Session({{0, "/b.gif", 9}}, Client("fe80::1"), 40001.5);
        Session({{0, "/b.gif", 9}}, Client("2001:db8::1:0"), 40001.5);
        // Clients known by name have the empty address, between IPv4 and IPv6.
        Session({{0, "/b.gif", 9}, {0, "/a.htm", 9}}, model().Domains->FindOrAddHost("crawler.example"),
                40001.5);
        Session({{0, "/a.htm", 9}}, model().Domains->FindOrAddHost("Bot.example"), 40000);
        FinishSessions();
    }

    TLocaleScope locale;
    TSessionItem* tied = nullptr;
};

TEST_F(RowSortKeysReportTest, EveryColumnSortsAsItsCompareInBothDirections) {
    const std::pair<const char*, std::function<std::unique_ptr<TReport>()>> reports[] = {
        {"hits", [&] { return Compute<TLogItemsReport>(); }},
        {"sessions", [&] { return Compute<TSessionReport>(); }},
        {"files", [&] { return Compute<TFileReport>(); }},
        {"domains", [&] { return Compute<TDomainReport>(); }},
        {"referrers", [&] { return Compute<TRefererReport>(); }},
        {"queries", [&] { return Compute<TQueryReport>(); }},
    };
    for (const auto& [name, compute] : reports) {
        const auto report = compute();
        ASSERT_GE(report->RowCount(), 3) << name;
        for (int column = 0; column < report->ColumnCount(); ++column)
            for (const int direction : {1, -1})
                EXPECT_EQ(SortedRowOrder(*report, column, direction),
                          CompareOrder(*report, column, direction))
                    << name << " column " << column << " direction " << direction;
    }
}

std::vector<const TLogItem*> HitRows(const TLogItemsReport& report) {
    std::vector<const TLogItem*> hits;
    for (int row = 0; row < report.RowCount(); ++row)
        hits.push_back(&report.Hit(row));
    return hits;
}

// The hits sort from their time order by the column alone; ties must still come out as the column's
// compare and then the time order put them, computed in that order or sorted again from another.
void ExpectHitsSortAsTheirCompare(TReportManager& manager, const TParamList& params) {
    const auto computed = [&](int column, int direction) {
        TParamList sorted = params;
        sorted.SetValue("SORT", std::to_string(column));
        sorted.SetValue("SORTDIR", std::to_string(direction));
        auto report = std::make_unique<TLogItemsReport>(manager);
        report->SetParams(sorted, false);
        return report;
    };
    const auto byTime = computed(0, 1);
    ASSERT_GE(byTime->RowCount(), 3);
    for (int column = 0; column < byTime->ColumnCount(); ++column)
        for (const int direction : {1, -1}) {
            SCOPED_TRACE("column " + std::to_string(column) + " direction " + std::to_string(direction));
            std::vector<const TLogItem*> expected;
            for (const int row : CompareOrder(*byTime, column, direction))
                expected.push_back(&byTime->Hit(row));
            EXPECT_EQ(HitRows(*computed(column, direction)), expected);
            const auto resorted = computed(column == 0 ? 1 : 0, -direction);
            TParamList sort;
            sort.SetValue("SORT", std::to_string(column));
            sort.SetValue("SORTDIR", std::to_string(direction));
            resorted->SetSort(sort);
            EXPECT_EQ(HitRows(*resorted), expected);
        }
}

TEST_F(RowSortKeysReportTest, HitsSortedByAColumnComeInTheOrderOfTheirCompare) {
    {
        SCOPED_TRACE("all hits");
        ExpectHitsSortAsTheirCompare(manager, List(""));
    }
    SCOPED_TRACE("one session");
    ExpectHitsSortAsTheirCompare(manager, HitsOfSessionParams(*tied));
}

// A client at "::" has the empty address of clients known by name: they tie by address.
class HitsOfAnEmptyAddressTest : public TableReportFixture {
protected:
    HitsOfAnEmptyAddressTest() {
        Session({{0, "/a.htm"}}, model().Domains->FindOrAddHost("crawler.example"), 40001);
        Session({{0, "/a.htm"}}, Client("2001:db8::1"), 40000);
        Session({{0, "/a.htm"}}, Client("::"), 40001);
        Session({{0, "/a.htm"}}, Client("192.0.2.7"), 40002);
        Session({{0, "/a.htm"}}, model().Domains->FindOrAddHost("bot.example"), 40000);
        FinishSessions();
    }

    TLocaleScope locale;
};

TEST_F(HitsOfAnEmptyAddressTest, HitsSortedByClientComeInTheOrderOfTheirCompare) {
    ExpectHitsSortAsTheirCompare(manager, List(""));
}

} // namespace
} // namespace qfo::test
