#pragma once

#include "model/IPAddress.h"
#include "model/LocationList.h"
#include "platform/AtomicFile.h"
#include "platform/Prompter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// One range of IPv4 addresses: from Start (first octet most significant) up to the next range's start.
struct TCountryIPRange {
    std::uint32_t Start = 0;
    TCityItem* City = nullptr;
};

// The ranges of "ip2city.dat" in file order (ascending), read in place: the table holds millions of
// ranges, 8 bytes each as stored (start, then the city's index in GlobalCityList), and a file is mapped
// rather than copied.
class TCountryIPRangeList {
public:
    // Reads "ip2city.dat" into GlobalCityList and this list and sets UnknownCity. Raises std::runtime_error
    // when the file cannot be read. A damaged file keeps what was read before the damage and is reported
    // through the prompter.
    void LoadFromFile(const std::string& fileName, TPrompter& prompter = ConsolePrompter());
    void LoadFromBytes(std::string_view bytes, std::string_view fileName,
                       TPrompter& prompter = ConsolePrompter());
    void Clear();

    int Count() const { return static_cast<int>(count_); }
    TCountryIPRange GetItem(int index) const;

    // The city of the range holding the address; an address below the first start gets the first range's
    // city; UnknownCity for an empty table.
    TCityItem* LookupCity(std::uint32_t address) const;
    // The city of an IPv4 address; UnknownCity for other addresses.
    TCityItem* FindCity(const TIPAddress& address) const;
    // The same as an index in GlobalCityList, so that a caller may keep what it derives from each city in
    // an array; -1 where the answer is UnknownCity without a range.
    int FindCityIndex(const TIPAddress& address) const;

private:
    void Load(std::string_view bytes, std::string_view fileName, TPrompter& prompter);
    // How many of the first count ranges come before the first whose city is not in the table; notes the
    // first range of every block of addresses among those, when their starts are in ascending order.
    std::size_t CheckAndIndex(std::size_t count);
    // LookupCity's answer as an index in GlobalCityList, or -1 for UnknownCity without a range.
    int LookupCityIndex(std::uint32_t address) const;
    std::uint32_t Start(std::size_t index) const;
    std::int32_t CityIndexOf(std::size_t index) const;
    TCityItem* CityOf(std::size_t index) const;

    // The table's bytes: the mapped file, or a copy of the bytes given.
    std::unique_ptr<TMappedFile> mappedFile_;
    std::string ownBytes_;
    const char* ranges_ = nullptr;
    std::size_t count_ = 0;
    // Blocks of 65,536 addresses: the index of the first range that starts in or after each block, and the
    // count at the end; empty for a table out of order. A lookup searches a few ranges instead of millions
    // spread over tens of megabytes.
    static constexpr unsigned BlockShift = 16;
    static constexpr std::uint64_t BlockCount = std::uint64_t{1} << (32 - BlockShift);
    std::vector<std::uint32_t> blockFirst_;
};

// Every city of "ip2city.dat", in file order; the list keeps them in one block of its own.
extern TCityList GlobalCityList;
extern TCountryIPRangeList IPRangeList;
// The city of address 0 once "ip2city.dat" is read (before that, and for an empty table, a city of its own);
// never null. Every new client starts with it.
extern TCityItem* UnknownCity;

// The city of a client known only by host name: the model's city of the country of its last label, or
// UnknownCity when that label is not two characters.
TCityItem* CityOfHostName(std::string_view hostName, TCityList& modelCities);

} // namespace qfo
