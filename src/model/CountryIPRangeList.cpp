#include "model/CountryIPRangeList.h"

#include "model/BinaryData.h"
#include "model/UrlHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"

#include <algorithm>

namespace qfo {
namespace {

constexpr std::size_t MaxCityFileSize = std::size_t{1} << 30;
constexpr std::size_t RangeRecordSize = 8;

// Stands for the unknown city while the table is empty.
TCityItem NoTableCity({}, {});

std::size_t FittingCount(std::int32_t count, std::size_t bytesLeft, std::size_t recordSize) {
    return count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), bytesLeft / recordSize);
}

} // namespace

TCityList GlobalCityList(TOwnership::Owns);
TCountryIPRangeList IPRangeList;
TCityItem* UnknownCity = &NoTableCity;

void TCountryIPRangeList::LoadFromFile(const std::string& fileName, TPrompter& prompter) {
    LoadFromBytes(ReadWholeFile(fileName, MaxCityFileSize), fileName, prompter);
}

void TCountryIPRangeList::LoadFromBytes(std::string_view bytes, std::string_view fileName,
                                        TPrompter& prompter) {
    Clear();
    UnknownCity = &NoTableCity;
    TBinaryReader reader(bytes);
    std::int32_t rangeCount = 0;
    bool complete = GlobalCityList.LoadFromStream(reader) && reader.ReadInt32(rangeCount);
    if (complete) {
        const std::size_t capacity = FittingCount(rangeCount, reader.Left(), RangeRecordSize);
        starts_.reserve(capacity);
        cities_.reserve(capacity);
        std::uint32_t start = 0;
        std::int32_t city = 0;
        while (Count() < rangeCount && reader.ReadUInt32(start) && reader.ReadInt32(city) && city >= 0 &&
               city < GlobalCityList.Count()) {
            starts_.push_back(start);
            cities_.push_back(static_cast<std::uint32_t>(city));
        }
        complete = Count() == std::max(rangeCount, 0);
    }
    UnknownCity = LookupCity(0);
    if (!complete)
        prompter.ShowWarning("File \"" + std::string(fileName) +
                             "\" is corrupted. Ignoring incomplete entries...");
}

void TCountryIPRangeList::Clear() {
    starts_.clear();
    starts_.shrink_to_fit();
    cities_.clear();
    cities_.shrink_to_fit();
}

TCountryIPRange TCountryIPRangeList::GetItem(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return {starts_[static_cast<std::size_t>(index)],
            GlobalCityList.GetItem(static_cast<int>(cities_[index]))};
}

TCityItem* TCountryIPRangeList::LookupCity(std::uint32_t address) const {
    const int last = Count() - 1;
    if (last < 0)
        return UnknownCity;
    int low = 0;
    int high = last;
    int middle = 0;
    bool found = false;
    while (high >= low && !found) {
        middle = (low + high) / 2;
        const std::size_t at = static_cast<std::size_t>(middle);
        found = starts_[at] <= address && (middle == last || address < starts_[at + 1]);
        if (!found) {
            if (address < starts_[at])
                high = middle - 1;
            else
                low = middle + 1;
        }
    }
    if (!found && middle != 0)
        return UnknownCity;
    return GlobalCityList.GetItem(static_cast<int>(cities_[static_cast<std::size_t>(middle)]));
}

TCityItem* TCountryIPRangeList::FindCity(const TIPAddress& address) const {
    return address.IsIPv4() ? LookupCity(address.Low32()) : UnknownCity;
}

TCityItem* CityOfHostName(std::string_view hostName, TCityList& modelCities) {
    const std::string countryCode = HostToCountryCode(hostName);
    return countryCode.size() == 2 ? modelCities.FindOrAdd(countryCode) : UnknownCity;
}

} // namespace qfo
