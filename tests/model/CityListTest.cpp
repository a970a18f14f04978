#include "model/LocationList.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qfo {
namespace {

using ::testing::ElementsAre;

struct TCityText {
    std::string regionCode;
    std::string name;
};

// A load's cities: the table's cities added in bulk to a sorted list that refers to them.
class CityListBulk : public ::testing::Test {
protected:
    std::vector<TCityItem*> SortedInBulk(const std::vector<TCityText>& cities) {
        for (const TCityText& city : cities)
            table_.AddCity(city.regionCode, city.name);
        loaded_.SetSorted(true);
        loaded_.BeginBulk();
        for (int i = 0; i < table_.Count(); ++i)
            loaded_.FindOrAdd(table_.GetItem(i));
        loaded_.EndBulk();
        EXPECT_TRUE(loaded_.Sorted());
        std::vector<TCityItem*> sorted;
        for (int i = 0; i < loaded_.Count(); ++i)
            sorted.push_back(loaded_.GetItem(i));
        return sorted;
    }
    // Region code and name joined with "|" between them.
    static std::vector<std::string> Keys(const std::vector<TCityItem*>& cities) {
        std::vector<std::string> keys;
        for (const TCityItem* city : cities)
            keys.push_back(std::string(city->RegionCode) + "|" + std::string(city->Code));
        return keys;
    }

    TCityList table_;
    TCityList loaded_{TOwnership::Refers};
};

TEST_F(CityListBulk, CitiesAreOrderedByRegionCodeAndNameJoined) {
    // Keys alike in their first sixteen bytes and beyond, a region code that runs into the name, a key that
    // is a prefix of another, a name of bytes above 0x7F and an empty name.
    const std::vector<TCityText> cities = {
        {"US06", "San Francisco Bay North"},
        {"US06", "San Francisco Bay"},
        {"US06", "San Francisco Bay South"},
        {"GB01", "X"},
        {"GB0", "1X"},
        {"GB0", "1"},
        {"GB01", ""},
        {"DE16", "\xC3\x9C"
                 "berlingen"},
        {"DE16", "Zell"},
        {"AU04", "Brisbane"},
        {"US06", "San Francisco Ba"},
    };
    EXPECT_THAT(Keys(SortedInBulk(cities)),
                ElementsAre("AU04|Brisbane", "DE16|Zell",
                            "DE16|\xC3\x9C"
                            "berlingen",
                            "GB0|1", "GB01|", "GB0|1X", "GB01|X", "US06|San Francisco Ba",
                            "US06|San Francisco Bay", "US06|San Francisco Bay North",
                            "US06|San Francisco Bay South"));
}

TEST_F(CityListBulk, ALargeLoadsCitiesFollowCompare) {
    // Enough cities for the sort to be cut into parts, many alike in their first sixteen bytes.
    std::vector<TCityText> cities;
    for (int i = 0; i < 70'000; ++i) {
        const int scrambled = i * 7919 % 70'000;
        cities.push_back(
            {"R" + std::to_string(scrambled % 13), "Saint Jean de Long Name " + std::to_string(scrambled)});
    }
    const std::vector<TCityItem*> sorted = SortedInBulk(cities);
    ASSERT_EQ(sorted.size(), cities.size());
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [&](const TCityItem* a, const TCityItem* b) {
        return loaded_.Compare(*a, *b) < 0;
    }));
    // Region codes of one and two digits make keys that are prefixes of each other's.
    EXPECT_THAT(Keys({sorted.front(), sorted.back()}),
                ElementsAre("R0|Saint Jean de Long Name 0", "R9|Saint Jean de Long Name 9993"));
}

} // namespace
} // namespace qfo
