#include "model/CountryIPRangeList.h"

#include "model/BinaryData.h"
#include "model/UrlHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/LittleEndian.h"
#include "platform/Prompter.h"

#include <algorithm>
#include <memory>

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

TCityList GlobalCityList(TOwnership::Refers);
TCountryIPRangeList IPRangeList;
TCityItem* UnknownCity = &NoTableCity;

void TCountryIPRangeList::LoadFromFile(const std::string& fileName, TPrompter& prompter) {
    auto file = std::make_unique<TMappedFile>(fileName, MaxCityFileSize);
    Clear();
    mappedFile_ = std::move(file);
    Load(mappedFile_->Bytes(), fileName, prompter);
}

void TCountryIPRangeList::LoadFromBytes(std::string_view bytes, std::string_view fileName,
                                        TPrompter& prompter) {
    Clear();
    ownBytes_.assign(bytes);
    Load(ownBytes_, fileName, prompter);
}

void TCountryIPRangeList::Load(std::string_view bytes, std::string_view fileName, TPrompter& prompter) {
    UnknownCity = &NoTableCity;
    TBinaryReader reader(bytes);
    std::int32_t rangeCount = 0;
    bool complete = GlobalCityList.LoadFromStream(reader) && reader.ReadInt32(rangeCount);
    if (complete) {
        ranges_ = bytes.data() + reader.Position();
        count_ = CheckAndIndex(FittingCount(rangeCount, reader.Left(), RangeRecordSize));
        complete = count_ == static_cast<std::size_t>(std::max(rangeCount, 0));
    }
    UnknownCity = LookupCity(0);
    if (!complete)
        prompter.ShowWarning("File \"" + std::string(fileName) +
                             "\" is corrupted. Ignoring incomplete entries...");
}

std::size_t TCountryIPRangeList::CheckAndIndex(std::size_t count) {
    // One pass over millions of ranges: a city index outside the table ends what is kept, as a file cut
    // short there would; the block index is noted on the way, and dropped when a start does not ascend.
    const auto cityCount = static_cast<std::int64_t>(GlobalCityList.Count());
    blockFirst_.resize(BlockCount + 1);
    bool ascending = true;
    std::uint32_t previous = 0;
    std::uint64_t block = 0;
    std::size_t i = 0;
    for (const char* range = ranges_; i < count; ++i, range += RangeRecordSize) {
        const auto city = ReadLittleEndian<std::int32_t>(range + sizeof(std::uint32_t));
        if (city < 0 || city >= cityCount)
            break;
        const auto start = ReadLittleEndian<std::uint32_t>(range);
        ascending &= previous <= start;
        previous = start;
        // The blocks up to this start's have had no range starting in or after them before this one.
        for (const std::uint64_t last = start >> BlockShift; block <= last; ++block)
            blockFirst_[block] = static_cast<std::uint32_t>(i);
    }
    if (!ascending) {
        blockFirst_.clear();
        return i;
    }
    std::fill(blockFirst_.begin() + static_cast<std::ptrdiff_t>(block), blockFirst_.end(),
              static_cast<std::uint32_t>(i));
    return i;
}

void TCountryIPRangeList::Clear() {
    ranges_ = nullptr;
    count_ = 0;
    blockFirst_.clear();
    mappedFile_.reset();
    ownBytes_.clear();
    ownBytes_.shrink_to_fit();
}

std::uint32_t TCountryIPRangeList::Start(std::size_t index) const {
    return ReadLittleEndian<std::uint32_t>(ranges_ + index * RangeRecordSize);
}

std::int32_t TCountryIPRangeList::CityIndexOf(std::size_t index) const {
    return ReadLittleEndian<std::int32_t>(ranges_ + index * RangeRecordSize + sizeof(std::uint32_t));
}

TCityItem* TCountryIPRangeList::CityOf(std::size_t index) const {
    return GlobalCityList.GetItem(CityIndexOf(index));
}

TCountryIPRange TCountryIPRangeList::GetItem(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return {Start(static_cast<std::size_t>(index)), CityOf(static_cast<std::size_t>(index))};
}

TCityItem* TCountryIPRangeList::LookupCity(std::uint32_t address) const {
    const int city = LookupCityIndex(address);
    return city < 0 ? UnknownCity : GlobalCityList.GetItem(city);
}

int TCountryIPRangeList::LookupCityIndex(std::uint32_t address) const {
    const int last = Count() - 1;
    if (last < 0)
        return -1;
    if (!blockFirst_.empty()) {
        // The ranges before the address's block start below it and those after it above it, so the last
        // start at or below the address is found among the block's own ranges.
        const std::uint32_t block = address >> BlockShift;
        std::size_t low = blockFirst_[block];
        std::size_t high = blockFirst_[block + 1];
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (Start(middle) <= address)
                low = middle + 1;
            else
                high = middle;
        }
        return CityIndexOf(low == 0 ? 0 : low - 1);
    }
    // A table out of order: the search that the table's order was once read with.
    int low = 0;
    int high = last;
    int middle = 0;
    bool found = false;
    while (high >= low && !found) {
        middle = (low + high) / 2;
        const auto at = static_cast<std::size_t>(middle);
        found = Start(at) <= address && (middle == last || address < Start(at + 1));
        if (!found) {
            if (address < Start(at))
                high = middle - 1;
            else
                low = middle + 1;
        }
    }
    if (!found && middle != 0)
        return -1;
    return CityIndexOf(static_cast<std::size_t>(middle));
}

TCityItem* TCountryIPRangeList::FindCity(const TIPAddress& address) const {
    return address.IsIPv4() ? LookupCity(address.Low32()) : UnknownCity;
}

int TCountryIPRangeList::FindCityIndex(const TIPAddress& address) const {
    return address.IsIPv4() ? LookupCityIndex(address.Low32()) : -1;
}

TCityItem* CityOfHostName(std::string_view hostName, TCityList& modelCities) {
    const std::string countryCode = HostToCountryCode(hostName);
    return countryCode.size() == 2 ? modelCities.FindOrAdd(countryCode) : UnknownCity;
}

} // namespace qfo
