/*
 * Checks the geo-location tables. A binary city file holds a count of cities, each with a region
 * code and a name, then a count of ranges, each with a start address and a city index. Loading it
 * fills the global city table in file order and the range table, and LookupCity returns the city
 * of the last range starting at or below an IPv4 number. Country and region names load from
 * "code=name" text. Cities link into country and region lists that support interning, bulk filling
 * and prefix selection. The fixture loads the sample data before each test and an empty table
 * after it.
 */
#include "model/BinaryData.h"
#include "model/CountryIPRangeList.h"
#include "model/LocationNameList.h"
#include "support/AddressText.h"
#include "support/RecordingPrompter.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace qfo {
namespace {

using test::Address;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Puts the first octet in the high byte: Ipv4Number(10, 0, 1, 0) is 10 * 2^24 + 256 = 167772416.
constexpr std::uint32_t Ipv4Number(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

struct TCity {
    std::string regionCode;
    std::string name;
};
// city is a signed index into the city table, so the damaged-file cases can write a negative
// index.
struct TRange {
    std::uint32_t start;
    std::int32_t city;
};

// Writes an Int32 city count, two counted texts per city, an Int32 range count, and then a UInt32
// start and an Int32 city for each range, which is 8 bytes per range.
std::string CityFile(const std::vector<TCity>& cities, const std::vector<TRange>& ranges) {
    TBinaryWriter file;
    file.WriteInt32(static_cast<std::int32_t>(cities.size()));
    for (const TCity& city : cities) {
        file.WriteCountedText(city.regionCode);
        file.WriteCountedText(city.name);
    }
    file.WriteInt32(static_cast<std::int32_t>(ranges.size()));
    for (const TRange& range : ranges) {
        file.WriteUInt32(range.start);
        file.WriteInt32(range.city);
    }
    return file.Take();
}

// Four cities; the first range starts at 1.0.0.0, so address 0 falls below it.
const std::vector<TCity> SampleCities = {
    {"----", ""}, {"GB01", "London"}, {"GB02", "Cardiff"}, {"AUQL", "Brisbane"}};
// City 0 has code "----" and an empty name, and it is the city that the tests compare with
// UnknownCity.
const std::vector<TRange> SampleRanges = {{Ipv4Number(1, 0, 0, 0), 0},
                                          {Ipv4Number(10, 0, 0, 0), 1},
                                          {Ipv4Number(10, 0, 1, 0), 2},
                                          {Ipv4Number(200, 0, 0, 0), 3}};

std::vector<std::string> Names(const TLocationList& list) {
    std::vector<std::string> names;
    for (const TLocationItem* item : list)
        names.push_back(item->GetName());
    return names;
}

std::vector<const TLocationItem*> Items(const TLocationList& list) {
    return {list.begin(), list.end()};
}

std::vector<std::string> Codes(const TLocationList& list) {
    std::vector<std::string> codes;
    for (const TLocationItem* item : list)
        codes.emplace_back(item->Code);
    return codes;
}

class GeoLocation : public ::testing::Test {
protected:
    void SetUp() override {
        // The second "gb" line differs only in case and does not replace the first. The region
        // text uses CRLF line ends and has one line without "=", which the load must cope with.
        CountryNameList.LoadFromText("AU=Australia\nGB=United Kingdom\ngb=Second spelling\n");
        RegionNameList.LoadFromText("GB01=England\r\nGB02=Wales\r\nAUQL=Queensland\r\nno equals sign\r\n");
        Load(CityFile(SampleCities, SampleRanges));
    }
    void TearDown() override {
        // An empty table replaces the sample data, so the next test does not see it.
        IPRangeList.LoadFromBytes(CityFile({}, {}), "empty", prompter);
        CountryNameList.Clear();
        RegionNameList.Clear();
    }
    void Load(const std::string& bytes) { IPRangeList.LoadFromBytes(bytes, "ip2city.dat", prompter); }
    // Index into the global city table, which keeps file order.
    static TCityItem* City(int index) { return GlobalCityList.GetItem(index); }

    test::RecordingPrompter prompter;
};

TEST_F(GeoLocation, RangesRunFromTheirStartUpToTheNextStart) {
    const struct {
        std::uint32_t address;
        int city;
    } cases[] = {
        {0, 0},                              // below the first start: the first range's city
        {Ipv4Number(1, 0, 0, 0), 0},         // equal to a start
        {Ipv4Number(9, 255, 255, 255), 0},   // just below the next start
        {Ipv4Number(10, 0, 0, 0), 1},        //
        {Ipv4Number(10, 0, 0, 255), 1},      //
        {Ipv4Number(10, 0, 1, 0), 2},        //
        {Ipv4Number(199, 255, 255, 255), 2}, //
        {Ipv4Number(200, 0, 0, 0), 3},       // the last range covers everything above its start
        {0xFFFFFFFF, 3},                     //
    };
    for (const auto& probe : cases)
        EXPECT_EQ(IPRangeList.LookupCity(probe.address), City(probe.city)) << std::hex << probe.address;
    EXPECT_EQ(UnknownCity, City(0));
    EXPECT_TRUE(prompter.messages.empty());
}

// A lookup finds the last range that starts at or below the address, wherever the ranges lie: several in
// one block of 65,536 addresses, blocks without any, starts on a block's first and last addresses, equal
// starts, the ends of the address space.
TEST_F(GeoLocation, LookupsFindTheLastRangeStartingAtOrBelowTheAddress) {
    // The starts include a duplicate (0x10000 twice), a block's first and last addresses, a block
    // with no start, and both ends of the address space.
    const std::uint32_t starts[] = {
        5,         0x10000,   0x10000,   0x1FFFF,    0x20001,    Ipv4Number(10, 0, 0, 0),
        0xA000100, 0xA00FFFF, 0xA010000, 0x7FFFFFFF, 0xFFFF0000, 0xFFFFFFFF};
    std::vector<TRange> ranges;
    for (const std::uint32_t start : starts)
        ranges.push_back({start, static_cast<std::int32_t>(ranges.size() % SampleCities.size())});
    Load(CityFile(SampleCities, ranges));
    std::vector<std::uint32_t> addresses = {0, 0x8000, 0x30000, Ipv4Number(9, 255, 255, 255),
                                            Ipv4Number(100, 0, 0, 0)};
    for (const std::uint32_t start : starts)
        for (const std::uint32_t near : {start - 1, start, start + 1})
            addresses.push_back(near);
    for (const std::uint32_t address : addresses) {
        // A linear scan gives the expected answer: the last index whose start is at or below the
        // address, or index 0 when none is. With the duplicate 0x10000, index 2 wins over index 1.
        std::size_t expected = 0;
        for (std::size_t i = 0; i < ranges.size(); ++i)
            if (ranges[i].start <= address)
                expected = i;
        EXPECT_EQ(IPRangeList.LookupCity(address), City(ranges[expected].city)) << std::hex << address;
    }
}

// A table whose starts are out of order is searched as it always was; its answers stay the same.
TEST_F(GeoLocation, ATableOutOfOrderKeepsItsAnswers) {
    Load(
        CityFile(SampleCities,
                 {{Ipv4Number(10, 0, 0, 0), 1}, {Ipv4Number(1, 0, 0, 0), 2}, {Ipv4Number(200, 0, 0, 0), 3}}));
    const struct {
        std::uint32_t address;
        int city;
    } cases[] = {
        {Ipv4Number(10, 0, 0, 5), 2},
        {Ipv4Number(5, 0, 0, 0), 2},
        {Ipv4Number(0, 0, 0, 1), 1},
        {Ipv4Number(250, 0, 0, 0), 3},
    };
    for (const auto& probe : cases)
        EXPECT_EQ(IPRangeList.LookupCity(probe.address), City(probe.city)) << std::hex << probe.address;
}

TEST_F(GeoLocation, OnlyIPv4AddressesAreLookedUp) {
    EXPECT_EQ(IPRangeList.FindCity(Address("10.0.1.7")), City(2));
    EXPECT_EQ(IPRangeList.FindCity(Address("200.1.2.3")), City(3));
    // IPv6 values whose low 32 bits fall into a known range still get the unknown city.
    EXPECT_EQ(IPRangeList.FindCity(Address("2001:db8::a00:107")), UnknownCity);
    EXPECT_EQ(IPRangeList.FindCity(Address("1:0:0:0:0:ffff:a00:107")), UnknownCity);
    // A default address is looked up as no address and gets the unknown city.
    EXPECT_EQ(IPRangeList.FindCity(TIPAddress{}), UnknownCity);
}

TEST_F(GeoLocation, TheCityTableKeepsFileOrder) {
    EXPECT_THAT(Names(GlobalCityList), ElementsAre("", "London", "Cardiff", "Brisbane"));
    EXPECT_FALSE(GlobalCityList.Sorted());
    EXPECT_EQ(City(1)->RegionCode, "GB01");
    // Each range entry holds its Start and a pointer to its city, not the file index.
    ASSERT_EQ(IPRangeList.Count(), 4);
    EXPECT_EQ(IPRangeList.GetItem(3).Start, Ipv4Number(200, 0, 0, 0));
    EXPECT_EQ(IPRangeList.GetItem(3).City, City(3));
}

TEST_F(GeoLocation, AnEmptyTableGivesTheUnknownCityEverywhere) {
    Load(CityFile({}, {}));
    // Even with no cities loaded, UnknownCity is still set and displays "[ Unknown ]".
    ASSERT_NE(UnknownCity, nullptr);
    EXPECT_EQ(IPRangeList.LookupCity(Ipv4Number(10, 0, 0, 1)), UnknownCity);
    EXPECT_EQ(UnknownCity->GetDisplayName(), "[ Unknown ]");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(GeoLocation, ADamagedFileKeepsWhatWasReadBeforeTheDamageAndWarns) {
    const std::string whole = CityFile(SampleCities, SampleRanges);
    // Offset of the range count: the whole size minus the 4-byte count and 8 bytes per range,
    // which is size - 36 for the four sample ranges.
    const std::size_t rangesAt = whole.size() - 4 - 8 * SampleRanges.size();
    // The offsets assume a 4-byte length before each text. "inside the second city" is 4 bytes of
    // count, the first city's 12 bytes (8 for "----", 4 for the empty name) and 3 bytes more. A
    // city index of 4 with four cities, or of -1, ends the ranges before that entry.
    const struct {
        std::string name;
        std::string bytes;
        int cities;
        int ranges;
    } cases[] = {
        {"empty file", "", 0, 0},
        {"count cut short", whole.substr(0, 2), 0, 0},
        {"inside the second city", whole.substr(0, 4 + 8 + 4 + 3), 1, 0},
        {"without the range count", whole.substr(0, rangesAt), 4, 0},
        {"inside the third range", whole.substr(0, rangesAt + 4 + 8 * 2 + 5), 4, 2},
        {"a huge city count", CityFile({{"GB01", "London"}}, {}).replace(0, 4, "\xff\xff\xff\x7f", 4), 1, 0},
        {"a huge name length", CityFile({{"GB01", "London"}}, {}).replace(8 + 4, 4, "\xf0\xff\xff\x7f", 4), 0,
         0},
        {"a huge range count", CityFile(SampleCities, {{0, 1}}).replace(rangesAt, 4, "\xff\xff\xff\x7f", 4),
         4, 1},
        {"a city index past the table",
         CityFile(SampleCities, {{0, 1}, {Ipv4Number(9, 0, 0, 0), 4}, {Ipv4Number(10, 0, 0, 0), 2}}), 4, 1},
        {"a negative city index", CityFile(SampleCities, {{0, 1}, {Ipv4Number(9, 0, 0, 0), -1}}), 4, 1},
    };
    test::TTempFolder folder;
    const std::string onDisk = folder / "ip2city.dat";
    for (const auto& damaged : cases) {
        test::WriteFile(onDisk, damaged.bytes);
        // The same bytes given and read from the file.
        for (const bool fromFile : {false, true}) {
            const std::string name = damaged.name + (fromFile ? ", from the file" : "");
            prompter.messages.clear();
            if (fromFile)
                IPRangeList.LoadFromFile(onDisk, prompter);
            else
                Load(damaged.bytes);
            EXPECT_EQ(GlobalCityList.Count(), damaged.cities) << name;
            EXPECT_EQ(IPRangeList.Count(), damaged.ranges) << name;
            EXPECT_THAT(prompter.messages, ElementsAre("File \"" + (fromFile ? onDisk : "ip2city.dat") +
                                                       "\" is corrupted. Ignoring incomplete entries..."))
                << name;
            ASSERT_NE(UnknownCity, nullptr) << name;
            EXPECT_EQ(IPRangeList.LookupCity(Ipv4Number(10, 0, 0, 9)), damaged.ranges ? City(1) : UnknownCity)
                << name;
        }
    }
}

// Cities are made in blocks of thousands: every city keeps its texts and its place across the blocks, and
// a second table replaces the first whole.
TEST_F(GeoLocation, ALargeTableKeepsEveryCityInFileOrder) {
    constexpr int CityCount = 10'000;
    std::vector<TCity> cities;
    std::vector<TRange> ranges;
    for (int i = 0; i < CityCount; ++i) {
        cities.push_back({"R" + std::to_string(i % 97), "City " + std::to_string(i)});
        // Range i starts at i * 1000, so start + 999 is the last address before the next range and
        // must still give city i.
        ranges.push_back({static_cast<std::uint32_t>(i) * 1000, i});
    }
    Load(CityFile(cities, ranges));
    ASSERT_EQ(GlobalCityList.Count(), CityCount);
    for (int i = 0; i < CityCount; ++i) {
        ASSERT_EQ(City(i)->GetName(), cities[i].name);
        ASSERT_EQ(City(i)->RegionCode, cities[i].regionCode);
        ASSERT_EQ(IPRangeList.LookupCity(ranges[i].start + 999), City(i)) << i;
    }
    Load(CityFile(SampleCities, SampleRanges));
    EXPECT_THAT(Names(GlobalCityList), ElementsAre("", "London", "Cardiff", "Brisbane"));
    EXPECT_EQ(IPRangeList.FindCity(Address("10.0.1.7")), City(2));
}

// Negative city and range counts read as empty tables, with no warning.
TEST_F(GeoLocation, NegativeCountsAreEmptyTables) {
    TBinaryWriter file;
    file.WriteInt32(-3);
    file.WriteInt32(std::numeric_limits<std::int32_t>::min());
    Load(file.Take());
    EXPECT_EQ(GlobalCityList.Count(), 0);
    EXPECT_EQ(IPRangeList.Count(), 0);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(GeoLocation, AMissingFileRaisesAnErrorNamingIt) {
    test::TTempFolder folder;
    const std::string missing = folder / "ip2city.dat";
    // Without a prompter, a missing file throws an error whose message holds the path, and the
    // table loaded before stays in place.
    EXPECT_THAT([&] { IPRangeList.LoadFromFile(missing); },
                ::testing::ThrowsMessage<std::runtime_error>(HasSubstr(missing)));
    // The table read before stays.
    EXPECT_EQ(IPRangeList.Count(), 4);
    EXPECT_EQ(IPRangeList.FindCity(Address("10.0.1.7"))->GetName(), "Cardiff");
    EXPECT_THAT([&] { CountryNameList.LoadFromFile(folder / "countries.dat"); },
                ::testing::Throws<std::runtime_error>());
}

TEST_F(GeoLocation, ReadsTheFileFromDisk) {
    test::TTempFolder folder;
    test::WriteFile(folder / "ip2city.dat", CityFile(SampleCities, SampleRanges));
    // The country file has extra bytes before its first code; the lower-case lookup of "nz" must
    // still find New Zealand.
    test::WriteFile(folder / "countries.dat", "\xEF\xBB\xBFNZ=New Zealand\n");
    IPRangeList.LoadFromFile(folder / "ip2city.dat", prompter);
    CountryNameList.LoadFromFile(folder / "countries.dat");
    EXPECT_EQ(IPRangeList.FindCity(Address("10.0.0.1"))->GetName(), "London");
    EXPECT_EQ(CountryNameList.Value("nz"), "New Zealand");
}

// A code without a name shows as a dot followed by the code, and an empty code or "--" shows as
// unknown.
TEST_F(GeoLocation, CountryNames) {
    const struct {
        std::string_view code;
        std::string name;
    } cases[] = {
        {"GB", "United Kingdom"}, // the first line of a code counts
        {"gb", "United Kingdom"}, // codes are looked up ignoring case
        {"xx", ".xx"},            // a country without a name
        {"", "[ Unknown ]"},
        {"--", "[ Unknown ]"},
    };
    for (const auto& country : cases) {
        const TCountryItem item(country.code);
        EXPECT_EQ(item.GetName(), country.name) << country.code;
        EXPECT_EQ(item.GetDisplayName(), country.name) << country.code;
    }
}

// The display name joins the country part of the code, in its given case, with the region name. A
// code whose country or region part is "--" shows as unknown.
TEST_F(GeoLocation, RegionNames) {
    const struct {
        std::string_view code;
        std::string name;
        std::string display;
    } cases[] = {
        {"GB01", "England", "GB | England"}, {"gb02", "Wales", "gb | Wales"}, {"GB--", "", "[ Unknown ]"},
        {"--01", "", "[ Unknown ]"},         {"", "", "[ Unknown ]"},
    };
    for (const auto& region : cases) {
        const TRegionItem item(region.code);
        EXPECT_EQ(item.GetName(), region.name) << region.code;
        EXPECT_EQ(item.GetDisplayName(), region.display) << region.code;
    }
}

TEST_F(GeoLocation, CitiesLinkToTheCountriesAndRegionsOfTheAnalysis) {
    TCountryList countries;
    TRegionList regions;
    countries.SetSorted(true);
    regions.SetSorted(true);
    // City 1 is linked twice but adds nothing the second time, and the sorted lists hold each code
    // once.
    for (int i : {2, 1, 3, 1})
        City(i)->LinkCountryAndRegion(countries, regions);
    EXPECT_THAT(Codes(countries), ElementsAre("AU", "GB"));
    EXPECT_THAT(Codes(regions), ElementsAre("AUQL", "GB01", "GB02"));
    EXPECT_EQ(City(1)->Country, City(2)->Country);
    EXPECT_EQ(City(2)->Region->Country, City(2)->Country);
    EXPECT_EQ(City(1)->GetDisplayName(), "London (GB | England)");
    EXPECT_EQ(City(1)->Country->GetName(), "United Kingdom");
    EXPECT_EQ(City(0)->GetDisplayName(), "[ Unknown ]");
    EXPECT_EQ(City(3)->GetCountryCode(), "AU");

    // ClearLinks clears the links of every city, including the one linked through UnknownCity, and
    // the display name drops its bracketed part.
    UnknownCity->LinkCountryAndRegion(countries, regions);
    GlobalCityList.ClearLinks();
    for (int i = 0; i < GlobalCityList.Count(); ++i) {
        EXPECT_EQ(City(i)->Country, nullptr);
        EXPECT_EQ(City(i)->Region, nullptr);
    }
    EXPECT_EQ(City(1)->GetDisplayName(), "London");
}

// Codes are upper-cased when added. The unsorted list keeps insertion order but still finds "GB02"
// from the earlier "gb02".
TEST_F(GeoLocation, CountryAndRegionCodesAreUpperCasedAndInterned) {
    TCountryList countries;
    countries.SetSorted(true);
    TCountryItem* gb = countries.FindOrAdd("gb");
    EXPECT_EQ(countries.FindOrAdd("GB"), gb);
    countries.FindOrAdd("au");
    countries.FindOrAdd("--");
    EXPECT_THAT(Codes(countries), ElementsAre("--", "AU", "GB"));
    EXPECT_EQ(countries.GetItem(2), gb);
    TRegionList unsorted;
    unsorted.FindOrAdd("gb02");
    unsorted.FindOrAdd("AU01");
    EXPECT_EQ(unsorted.FindOrAdd("GB02"), unsorted.GetItem(0));
    EXPECT_THAT(Codes(unsorted), ElementsAre("GB02", "AU01"));
}

// Only the last label decides the country: "uk" and "gb" give one country city, code GB with an
// empty name, interned in the list passed in. Names whose last label gives no country get
// UnknownCity and add nothing.
TEST_F(GeoLocation, HostNameClientsGetTheCountryOfTheirLastLabel) {
    TCityList cities(TOwnership::Refers);
    cities.SetSorted(true);
    TCityItem* britain = CityOfHostName("mail.example.co.uk", cities);
    ASSERT_NE(britain, UnknownCity);
    EXPECT_EQ(britain->RegionCode, "GB");
    EXPECT_EQ(britain->GetName(), "");
    EXPECT_EQ(CityOfHostName("WWW.EXAMPLE.GB", cities), britain);
    EXPECT_EQ(CityOfHostName("localhost", cities), UnknownCity);
    EXPECT_EQ(CityOfHostName("example.com", cities), UnknownCity);
    EXPECT_EQ(cities.Count(), 1);

    TCountryList countries;
    TRegionList regions;
    britain->LinkCountryAndRegion(countries, regions);
    EXPECT_EQ(britain->Country->Code, "GB");
    EXPECT_EQ(britain->Region->GetDisplayName(), "[ Unknown ]");
}

// The sort key is the region code followed by the name: "----" sorts before letters, then come
// "ABC" twice, "AUQLBrisbane", "GB01London" and "GB02Cardiff". ab and abc have the same joined
// text yet stay two entries.
TEST_F(GeoLocation, CitiesSortByRegionCodeAndNameAsOneText) {
    TCityList cities(TOwnership::Refers);
    cities.SetSorted(true);
    TCityItem ab("AB", "C");
    TCityItem abc("ABC", "");
    for (TCityItem* city : {City(3), City(1), City(2), City(0), &abc, &ab})
        EXPECT_EQ(cities.FindOrAdd(city), city);
    // Cities whose joined texts are equal stay two cities.
    EXPECT_EQ(cities.FindOrAdd(&abc), &abc);
    EXPECT_THAT(Names(cities), ElementsAre("", "C", "", "Brisbane", "London", "Cardiff"));
}

// The bulk list already holds City(2) before BeginBulk. While bulk filling, repeats, including the
// text lookups of "gb" and "GB", must still find the entries already added.
TEST_F(GeoLocation, BulkFillingOfTheModelCitiesGivesTheSameCitiesAndOrder) {
    TCityList oneAtATime(TOwnership::Refers);
    TCityList bulk(TOwnership::Refers);
    oneAtATime.SetSorted(true);
    bulk.SetSorted(true);
    bulk.FindOrAdd(City(2));
    bulk.BeginBulk();
    TCityItem ab("AB", "C");
    TCityItem abc("ABC", "");
    for (TCityList* list : {&oneAtATime, &bulk}) {
        for (TCityItem* city : {City(3), City(1), City(2), &abc, City(1), &ab, &abc})
            EXPECT_EQ(list->FindOrAdd(city), city);
        TCityItem* britain = list->FindOrAdd("gb");
        EXPECT_EQ(list->FindOrAdd("GB"), britain);
    }
    bulk.EndBulk();
    EXPECT_TRUE(bulk.Sorted());
    EXPECT_EQ(Names(bulk), Names(oneAtATime));
    EXPECT_EQ(Codes(bulk), Codes(oneAtATime));
    // The global city table refuses a city added by FindOrAdd and throws a logic_error.
    EXPECT_THROW(GlobalCityList.FindOrAdd(&ab), std::logic_error);
}

// A sorted list returns matches in key order, so "GB~1" comes after "GBZZZZZ"; an unsorted list
// returns them in insertion order. The shorter "G" does not start with "GB" and is not taken.
TEST_F(GeoLocation, SelectByPrefixTakesEveryKeyThatBeginsWithThePrefix) {
    for (const bool sorted : {true, false}) {
        TRegionList regions;
        regions.SetSorted(sorted);
        for (const char* code : {"GB02", "GA01", "GB~1", "GB01", "GC01", "GBZZZZZ", "G"})
            regions.FindOrAdd(code);
        TRegionList selected(TOwnership::Refers);
        regions.SelectByPrefix(selected, "GB");
        if (sorted)
            EXPECT_THAT(Codes(selected), ElementsAre("GB01", "GB02", "GBZZZZZ", "GB~1"));
        else
            EXPECT_THAT(Codes(selected), ElementsAre("GB02", "GB~1", "GB01", "GBZZZZZ"));
        TRegionList none(TOwnership::Refers);
        regions.SelectByPrefix(none, "GD");
        EXPECT_EQ(none.Count(), 0);
    }
}

TEST_F(GeoLocation, SelectByPrefixOverCities) {
    TCityList cities(TOwnership::Refers);
    cities.SetSorted(true);
    for (int i = 0; i < GlobalCityList.Count(); ++i)
        cities.FindOrAdd(City(i));
    // "gb" adds a country-only city with code GB and an empty name, which sorts before
    // "GB01London".
    TCityItem* britain = cities.FindOrAdd("gb");

    TCityList byCountry(TOwnership::Refers);
    cities.SelectByPrefix(byCountry, "GB");
    EXPECT_THAT(Items(byCountry), ElementsAre(britain, City(1), City(2)));
    TCityList byName(TOwnership::Refers);
    // A prefix can run on from the region code into the name.
    cities.SelectByPrefix(byName, "GB01Lon");
    EXPECT_THAT(Items(byName), ElementsAre(City(1)));
    // The full table is not sorted: a scan in file order.
    TCityList fromTable(TOwnership::Refers);
    GlobalCityList.SelectByPrefix(fromTable, "GB");
    EXPECT_THAT(Items(fromTable), ElementsAre(City(1), City(2)));
}

} // namespace
} // namespace qfo
