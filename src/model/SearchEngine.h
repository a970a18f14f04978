#pragma once

#include "model/SortedObjectList.h"
#include "model/TextItem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// How to read the search terms of one search engine out of a referrer URL.
class TSearchEngineDescriptorItem {
public:
    // Text that the host part of a referrer must contain.
    std::string MatchText;
    // The query parameter that holds the search terms.
    std::string QueryParam;
    // The query parameter that holds the result position; empty when the engine has none.
    std::string PageParam;
    // Results per page when the position counts results; 0 when the line gave none.
    std::int32_t PageDivisor = 0;

    // The terms parameter, lower-cased, with the common escapes of quotes, "+", ".", blank, "," and "-"
    // undone.
    std::string GetSearchTerms(std::string_view url) const;
    // The result page, -1 without a page parameter.
    std::int32_t GetPageNumber(std::string_view url) const;
};

// Descriptors by match text (sorted, duplicates kept).
class TSearchEngineDescriptorList : public TSortedObjectList<TSearchEngineDescriptorItem> {
public:
    TSearchEngineDescriptorList();
    int Compare(const TSearchEngineDescriptorItem& a, const TSearchEngineDescriptorItem& b) const override;

    // Appends the descriptors of a "SearchEngines.dat" file; raises std::runtime_error naming the file when
    // it cannot be read.
    void LoadFromFile(const std::string& fileName);
    // Appends the descriptors of the lines of such a file.
    void AddLines(const std::vector<std::string>& lines);
    // The descriptor whose match text occurs in the text, the longest winning (the first of equal lengths);
    // nullptr when none does.
    const TSearchEngineDescriptorItem* FindBest(std::string_view text) const;
};

class TSearchEngineWordItem : public TTextItem {
public:
    using TTextItem::TTextItem;
};

class TSearchEngineWordList : public TTextItemList<TSearchEngineWordItem> {
public:
    using TTextItemList::TTextItemList;
};

// A search phrase, lower case as extracted, with its words and the result pages it was seen on.
class TSearchEnginePhraseItem : public TTextItem {
public:
    using TTextItem::TTextItem;

    // The words in phrase order; they belong to the model's word list.
    std::vector<TSearchEngineWordItem*> Words;
    // -1 while no page was seen.
    std::int32_t MinPage = -1;
    std::int32_t MaxPage = -1;
};

class TSearchEnginePhraseList : public TTextItemList<TSearchEnginePhraseItem> {
public:
    using TTextItemList::TTextItemList;
};

// The words of a phrase: cut at blanks, double quotes, "," and "-"; empty words dropped.
std::vector<std::string_view> SplitPhraseWords(std::string_view phrase);

} // namespace qfo
