/*
 * Reads search-engine descriptors from reference-file lines and uses them on referrer URLs.
 * AddLines fills the list, which is kept sorted by match text. FindBest picks the descriptor for a
 * referrer, and that descriptor then extracts the search terms and the result page.
 * SplitPhraseWords cuts an extracted phrase into words.
 */
#include "model/SearchEngine.h"

#include "model/ReferenceFile.h"
#include "model/TextCompare.h"
#include "model/UrlHelpers.h"

namespace qfo {
namespace {

void ReplaceAll(std::string& text, std::string_view from, char to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
        text.replace(at, from.size(), 1, to);
}

} // namespace

std::string TSearchEngineDescriptorItem::GetSearchTerms(std::string_view url) const {
    // The value comes lower-cased, so the escapes need only their lower-case spelling.
    std::string terms = ExtractQueryValue(url, QueryParam);
    // None of the replacement characters is '%' or a hex digit, so no pass can create an escape
    // for a later pass, and the order of the passes does not matter.
    ReplaceAll(terms, "%22", '"');
    ReplaceAll(terms, "%2b", '+');
    ReplaceAll(terms, "%27", '\'');
    ReplaceAll(terms, "%2e", '.');
    ReplaceAll(terms, "%20", ' ');
    ReplaceAll(terms, "%2c", ',');
    ReplaceAll(terms, "%2d", '-');
    return terms;
}

std::int32_t TSearchEngineDescriptorItem::GetPageNumber(std::string_view url) const {
    if (PageParam.empty())
        return -1;
    std::int32_t value = 0;
    // A missing or non-numeric value counts as 1.
    if (!TryWholeNumber(ExtractQueryValue(url, PageParam), value))
        value = 1;
    // With PageDivisor 10, a position of 20 gives page 20/10+1 = 3, and a missing position (1)
    // gives page 1. A divisor of 0 or 1 returns the value as it is.
    return PageDivisor > 1 ? value / PageDivisor + 1 : value;
}

TSearchEngineDescriptorList::TSearchEngineDescriptorList() {
    SetSorted(true);
}

int TSearchEngineDescriptorList::Compare(const TSearchEngineDescriptorItem& a,
                                         const TSearchEngineDescriptorItem& b) const {
    return CompareBytes(a.MatchText, b.MatchText);
}

void TSearchEngineDescriptorList::LoadFromFile(const std::string& fileName) {
    AddLines(ReadReferenceLines(fileName));
}

void TSearchEngineDescriptorList::AddLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (!IsDataLine(line))
            continue;
        std::vector<std::string> fields = SplitDataFields(line);
        if (fields.size() < 2)
            continue;
        auto descriptor = std::make_unique<TSearchEngineDescriptorItem>();
        descriptor->MatchText = std::move(fields[0]);
        descriptor->QueryParam = std::move(fields[1]);
        if (fields.size() > 2)
            descriptor->PageParam = std::move(fields[2]);
        // With only three fields the divisor stays 0, which GetPageNumber treats the same as 1.
        if (fields.size() > 3 && !TryWholeNumber(fields[3], descriptor->PageDivisor))
            descriptor->PageDivisor = 1;
        Add(std::move(descriptor));
    }
}

const TSearchEngineDescriptorItem* TSearchEngineDescriptorList::FindBest(std::string_view text) const {
    const TSearchEngineDescriptorItem* best = nullptr;
    for (const TSearchEngineDescriptorItem* descriptor : *this) {
        const std::string& match = descriptor->MatchText;
        if (match.empty() || (best && match.size() <= best->MatchText.size()))
            continue;
        if (text.find(match) != std::string_view::npos)
            best = descriptor;
    }
    return best;
}

std::vector<std::string_view> SplitPhraseWords(std::string_view phrase) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // The loop runs one past the end so that the last word is flushed. For example, "\"red
    // shoes\",-x" gives "red", "shoes" and "x".
    for (std::size_t i = 0; i <= phrase.size(); ++i) {
        if (i < phrase.size() && phrase[i] != ' ' && phrase[i] != '"' && phrase[i] != ',' && phrase[i] != '-')
            continue;
        if (i > start)
            words.push_back(phrase.substr(start, i - start));
        start = i + 1;
    }
    return words;
}

} // namespace qfo
