#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace qfo {

// Names of countries or regions read from lines of a code, "=" and a name. Codes are looked up ignoring
// ASCII case; of several lines with one code the first counts.
class TLocationNameList {
public:
    // Replaces the names with those of the file; raises std::runtime_error when it cannot be read.
    void LoadFromFile(const std::string& fileName);
    void LoadFromText(std::string_view text);
    void Clear() { names_.clear(); }

    // The name of the code; empty when the list has none.
    std::string_view Value(std::string_view code) const;
    int Count() const { return static_cast<int>(names_.size()); }

private:
    std::unordered_map<std::string, std::string> names_;
};

// "countries.dat": two-letter country code = name.
extern TLocationNameList CountryNameList;
// Whether CountryNameList has a name for the code: which last labels of host names are countries.
bool IsNamedCountryCode(std::string_view code);
// "regions.dat": four-character region code = name.
extern TLocationNameList RegionNameList;

} // namespace qfo
