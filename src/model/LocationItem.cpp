/*
 * Works out the names and display texts of countries, regions and cities, caching a country's or
 * region's looked-up name in the item on first call. It also links a city to its country and
 * region items for the current analysis.
 */
#include "model/LocationItem.h"

#include "model/CountryIPRangeList.h"
#include "model/LocationList.h"
#include "model/LocationNameList.h"

namespace qfo {

std::string TCountryItem::GetName() const {
    if (!cached_) {
        if (Code.empty() || Code == "--") {
            cachedText_ = UnknownLocationName;
        } else {
            cachedText_ = CountryNameList.Value(Code);
            // A code with no listed name, such as "XY", reads ".XY".
            if (cachedText_.empty())
                cachedText_ = "." + std::string(Code);
        }
        cached_ = true;
    }
    return cachedText_;
}

std::string TRegionItem::GetName() const {
    if (!cached_) {
        cachedText_ = Code.empty() ? std::string_view() : RegionNameList.Value(Code);
        cached_ = true;
    }
    return cachedText_;
}

std::string TRegionItem::GetDisplayName() const {
    // A region code's first two characters are its country, so "DE01" with a name shows as "DE | "
    // and then the name.
    const std::string_view countryCode = Code.empty() ? std::string_view("--") : Code.substr(0, 2);
    const std::string name = GetName();
    if (countryCode == "--" || name.empty())
        return std::string(UnknownLocationName);
    return std::string(countryCode) + " | " + name;
}

std::string TCityItem::GetDisplayName() const {
    if (this == UnknownCity)
        return std::string(UnknownLocationName);
    if (!Region)
        return std::string(Code);
    return std::string(Code) + " (" + Region->GetDisplayName() + ")";
}

void TCityItem::LinkCountryAndRegion(TCountryList& countries, TRegionList& regions) {
    // A city that is already linked keeps its links until ClearLinks empties them, so repeated
    // calls within one analysis do nothing.
    if (Country)
        return;
    Country = countries.FindOrAdd(GetCountryCode());
    Region = regions.FindOrAdd(RegionCode);
    Region->Country = Country;
}

} // namespace qfo
