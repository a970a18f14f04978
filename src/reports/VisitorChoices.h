#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TCountryItem;
class TQuarryModel;

// The model's country of that name, ignoring case; none without a model, for " All" or for no name.
const TCountryItem* FindCountry(const TQuarryModel* model, std::string_view name);

// The items the visitor page's drop-down lists offer, from the page's model: " All" first, then the model's
// items by name, sorted (only " All" without a model). Regions and cities are those of the named country, and
// only " All" when no country is chosen.
std::vector<std::string> CountryChoices(const TQuarryModel* model);
std::vector<std::string> RegionChoices(const TQuarryModel* model, std::string_view country);
std::vector<std::string> CityChoices(const TQuarryModel* model, std::string_view country);
std::vector<std::string> OperatingSystemChoices(const TQuarryModel* model);
std::vector<std::string> BrowserChoices(const TQuarryModel* model);
std::vector<std::string> UserChoices(const TQuarryModel* model);
// The unknown resolution comes right after " All", before the sorted others.
std::vector<std::string> ResolutionChoices(const TQuarryModel* model);

} // namespace qfo
