/*
 * Loads tables of code and name from text and answers lookups by code; the two global lists hold
 * countries and regions. LoadFromFile reads the whole file up to a 64 MiB limit, decodes it and
 * hands the text to LoadFromText, which rebuilds the map line by line.
 */
#include "model/LocationNameList.h"

#include "model/TextCompare.h"
#include "platform/AtomicFile.h"
#include "platform/TextFile.h"

namespace qfo {
namespace {

constexpr std::size_t MaxNameFileSize = 64 * 1024 * 1024;

} // namespace

TLocationNameList CountryNameList;
TLocationNameList RegionNameList;

void TLocationNameList::LoadFromFile(const std::string& fileName) {
    LoadFromText(DecodeText(ReadWholeFile(fileName, MaxNameFileSize)));
}

void TLocationNameList::LoadFromText(std::string_view text) {
    names_.clear();
    for (const std::string& line : SplitLines(text)) {
        const std::size_t equals = line.find('=');
        // Lines without "=" are skipped; the name is everything after the first "=", so a name may
        // itself contain "=".
        if (equals == std::string::npos)
            continue;
        // try_emplace leaves the name of an earlier line with the same upper-cased code in place.
        names_.try_emplace(UpperCaseAscii(std::string_view(line).substr(0, equals)), line.substr(equals + 1));
    }
}

std::string_view TLocationNameList::Value(std::string_view code) const {
    const auto found = names_.find(UpperCaseAscii(code));
    // The view points into the map, so it stays valid only until the next load or Clear.
    return found == names_.end() ? std::string_view() : std::string_view(found->second);
}

bool IsNamedCountryCode(std::string_view code) {
    return !CountryNameList.Value(code).empty();
}

} // namespace qfo
