#pragma once

#include "model/TextItem.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qfo {

class TCsUriStemList;

// Class bits of a stem's wildcard test.
constexpr int PlainTermMatched = 1;
constexpr int PlusTermMatched = 2;
constexpr int MinusTermMatched = 4;

// A requested path. The same class serves the stem, directory and file-type lists; directories and file
// types have no directory or file type of their own.
class TCsUriStemItem : public TTextItem {
    // Declared first so that it packs beside the kinds.
    std::uint32_t identity_;

public:
    explicit TCsUriStemItem(std::string_view text);

    // A value that tells the stems of one model apart (a creation serial, never an address).
    std::uint32_t GetIdentity() const { return identity_; }

    // For a stem met for the first time (no directory yet): interns its directory and file type.
    void SetDirectoryAndFileType(TCsUriStemList& directories, TCsUriStemList& fileTypes);
    // Page, file and image kinds from the "PageWildcard", "FileWildcard" and "ImageWildcard" settings.
    void UpdateKinds();
    // The same from wildcard texts already read, for callers that classify many stems.
    void UpdateKinds(const std::vector<std::string_view>& pageTerms,
                     const std::vector<std::string_view>& fileTerms,
                     const std::vector<std::string_view>& imageTerms);

    // Class bits of the terms of a wildcard text (cut at blanks, "," and ";"; quoted parts stay whole).
    int MatchWildcards(std::string_view wildcards) const;
    // Bit 0 when a plain term matched, bit 1 a "+" term, bit 2 a "-" term.
    int MatchWildcardList(const std::vector<std::string_view>& terms) const;
    // True when the list is nil or holds this very item.
    bool IsInList(const TCsUriStemList* list) const;

    bool IsFile = false;
    bool IsPage = false;
    bool IsImage = false;
    TCsUriStemItem* FileType = nullptr;
    TCsUriStemItem* Directory = nullptr;
};

// The terms of a stem wildcard text: cut at blanks, "," and ";", a double-quoted part staying one term.
std::vector<std::string_view> SplitStemWildcards(std::string_view wildcards);

class TCsUriStemList : public TTextItemList<TCsUriStemItem> {
public:
    using TTextItemList::TTextItemList;
};

} // namespace qfo
