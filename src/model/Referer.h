#pragma once

#include "model/SearchEngine.h"
#include "model/TextItem.h"
#include "model/UrlHelpers.h"

#include <string>
#include <string_view>

namespace qfo {

// The special referrers that every model holds; each is its own group.
constexpr std::string_view DirectRefererText = "[ Direct ]";
constexpr std::string_view UnknownRefererText = "[ Unknown ]";

// A referring site: all pages of one site count together.
class TRefererGroupItem : public TTextItem {
public:
    using TTextItem::TTextItem;
};

class TRefererGroupList : public TTextItemList<TRefererGroupItem> {
public:
    using TTextItemList::TTextItemList;
};

// A referrer URL as logged, with its site group and, for a search engine, its search phrase.
class TRefererItem : public TTextItem {
public:
    using TTextItem::TTextItem;

    // Finds the search engine of the URL's host part and, for one, interns the phrase with its words and
    // widens the phrase's pages. Run once, for a new referrer.
    void ParseSearchEngine(const TSearchEngineDescriptorList& descriptors, TSearchEnginePhraseList& phrases,
                           TSearchEngineWordList& words);
    // Group := the site name of the URL, interned. isNamedCountry tells which last labels are country codes.
    void AssignGroup(TRefererGroupList& groups, const TCountryCodeTest& isNamedCountry);
    std::string GetDomain(const TCountryCodeTest& isNamedCountry) const;

    TSearchEnginePhraseItem* Phrase = nullptr;
    const TSearchEngineDescriptorItem* SearchEngine = nullptr;
    TRefererGroupItem* Group = nullptr;
};

class TRefererList : public TTextItemList<TRefererItem> {
public:
    using TTextItemList::TTextItemList;
};

// The scheme and host of a URL: up to the first "/" after "://" (or from the start), the whole URL without
// one.
std::string_view RefererHostPart(std::string_view url);

} // namespace qfo
