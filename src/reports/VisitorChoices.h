#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// The items the visitor page's drop-down lists offer, from the current model: " All" first, then the
// model's items by name, sorted. Regions and cities are those of the named country, and only " All" when no
// country is chosen.
std::vector<std::string> CountryChoices();
std::vector<std::string> RegionChoices(std::string_view country);
std::vector<std::string> CityChoices(std::string_view country);
std::vector<std::string> OperatingSystemChoices();
std::vector<std::string> BrowserChoices();
std::vector<std::string> UserChoices();
// The unknown resolution comes right after " All", before the sorted others.
std::vector<std::string> ResolutionChoices();

} // namespace qfo
