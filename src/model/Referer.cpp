#include "model/Referer.h"

#include "model/TextCompare.h"

namespace qfo {

std::string_view RefererHostPart(std::string_view url) {
    const auto scheme = url.find("://");
    const auto slash = url.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    return url.substr(0, slash);
}

void TRefererItem::ParseSearchEngine(const TSearchEngineDescriptorList& descriptors,
                                     TSearchEnginePhraseList& phrases, TSearchEngineWordList& words) {
    const std::string_view host = RefererHostPart(Text);
    if (host.empty())
        return;
    SearchEngine = descriptors.FindBest(host);
    if (!SearchEngine)
        return;
    const std::string terms = URLDecode(SearchEngine->GetSearchTerms(Text));
    const std::string_view trimmed = Trim(terms);
    const std::int32_t page = SearchEngine->GetPageNumber(Text);
    Phrase = phrases.FindOrAddKey(trimmed.empty() ? std::string_view("-") : trimmed);
    // A negative page stands for "no page" and must not become a bound.
    if (page >= 0) {
        if (page < Phrase->MinPage || Phrase->MinPage < 0)
            Phrase->MinPage = page;
        if (Phrase->MaxPage < page || Phrase->MaxPage < 0)
            Phrase->MaxPage = page;
    }
    // Splitting is the same for every referrer of the phrase, so only a phrase without words needs it.
    if (Phrase->Words.empty())
        for (const std::string_view word : SplitPhraseWords(Phrase->Text))
            Phrase->Words.push_back(words.FindOrAddKey(word));
}

void TRefererItem::AssignGroup(TRefererGroupList& groups, const TCountryCodeTest& isNamedCountry) {
    Group = groups.FindOrAddKey(GetDomain(isNamedCountry));
}

std::string TRefererItem::GetDomain(const TCountryCodeTest& isNamedCountry) const {
    return GetSiteName(Text, isNamedCountry);
}

} // namespace qfo
