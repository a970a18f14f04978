#include "model/Wildcards.h"

#include "model/Mask.h"
#include "model/TextCompare.h"
#include "platform/Prompter.h"

#include <mutex>
#include <set>

namespace qfo {
namespace {

std::string_view StripDoubleQuotes(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

void TellInvalidMaskOnce(std::string_view mask) {
    static std::mutex guard;
    static std::set<std::string, std::less<>> told;
    {
        std::lock_guard lock(guard);
        if (!told.emplace(mask).second)
            return;
    }
    Prompter().ShowWarning("Invalid mask \"" + std::string(mask) + "\" in a filter: it matches nothing.");
}

struct TEntryParts {
    std::string_view mask;
    std::string_view exception;
    bool hasException = false;
};

TEntryParts SplitEntry(std::string_view entry) {
    TEntryParts parts{entry, {}, false};
    if (const auto bar = entry.find('|'); bar != std::string_view::npos) {
        parts.mask = entry.substr(0, bar);
        parts.exception = entry.substr(bar + 1);
        if (!parts.exception.empty() && parts.exception.front() == '-')
            parts.exception.remove_prefix(1);
        parts.hasException = true;
    }
    return parts;
}

template <class Entries>
bool MatchesList(std::string_view text, const Entries& entries) {
    if (text.empty())
        return entries.size() == 1 && std::string_view(entries.front()) == "*";
    if (entries.empty())
        return true;
    bool includeMatched = false;
    bool exclusionMatched = false;
    bool noIncludeSeen = true;
    bool noExclusionSeen = true;
    for (const auto& entry : entries) {
        const TEntryParts parts = SplitEntry(entry);
        bool includeResult = false;
        bool exclusionResult = false;
        if (!parts.mask.empty() && parts.mask != "-") {
            if (parts.mask.front() == '-') {
                exclusionResult = MatchesStoredMask(text, CleanMask(parts.mask.substr(1)));
                exclusionMatched = exclusionMatched || exclusionResult;
                noExclusionSeen = false;
            } else {
                includeResult = MatchesStoredMask(text, CleanMask(parts.mask));
                includeMatched = includeMatched || includeResult;
                noIncludeSeen = false;
            }
        }
        // An exception turns the entry's own verdict round, whatever earlier entries found.
        if (parts.hasException && MatchesStoredMask(text, CleanMask(parts.exception))) {
            if (includeResult) {
                includeMatched = false;
                noIncludeSeen = true;
                exclusionMatched = true;
                noExclusionSeen = false;
            } else if (exclusionResult) {
                includeMatched = true;
                noIncludeSeen = false;
                exclusionMatched = false;
                noExclusionSeen = true;
            }
        }
    }
    return (includeMatched || noIncludeSeen) && (!exclusionMatched || noExclusionSeen);
}

template <class Entries>
bool MatchesListEx(std::string_view text, const Entries& entries, bool& hasExclusion) {
    hasExclusion = false;
    for (const auto& entry : entries)
        hasExclusion = hasExclusion || std::string_view(entry).starts_with('-');
    if (text.empty() && hasExclusion)
        return true;
    return MatchesList(text, entries);
}

} // namespace

std::string_view CleanMask(std::string_view mask) {
    return StripDoubleQuotes(Trim(mask));
}

bool MatchesStoredMask(std::string_view text, std::string_view mask) {
    if (!IsValidMask(mask)) {
        TellInvalidMaskOnce(mask);
        return false;
    }
    return MatchesMask(text, mask);
}

std::vector<std::string_view> SplitWildcardFilter(std::string_view filter) {
    std::vector<std::string_view> entries;
    std::size_t i = 0;
    while (i < filter.size()) {
        while (i < filter.size() && filter[i] == ' ')
            ++i;
        const std::size_t start = i;
        char quote = 0;
        for (; i < filter.size(); ++i) {
            const char c = filter[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == ',' || c == ';' || c == '\r' || c == '\n') {
                break;
            }
        }
        if (i > start)
            entries.push_back(filter.substr(start, i - start));
        ++i;
    }
    return entries;
}

bool MatchesWildcards(std::string_view text, std::string_view filter) {
    if (text.empty()) {
        const std::size_t first = filter.find_first_not_of(' ');
        return filter.empty() || filter == "*" || (first != std::string_view::npos && filter[first] == '-');
    }
    return MatchesList(text, SplitWildcardFilter(filter));
}

bool MatchesWildcardList(std::string_view text, const std::vector<std::string_view>& entries) {
    return MatchesList(text, entries);
}

bool MatchesWildcardList(std::string_view text, const std::vector<std::string>& entries) {
    return MatchesList(text, entries);
}

bool MatchesWildcardListEx(std::string_view text, const std::vector<std::string_view>& entries,
                           bool& hasExclusion) {
    return MatchesListEx(text, entries, hasExclusion);
}

bool MatchesWildcardListEx(std::string_view text, const std::vector<std::string>& entries,
                           bool& hasExclusion) {
    return MatchesListEx(text, entries, hasExclusion);
}

void CheckWildcardFilter(std::string_view filter) {
    for (const std::string_view entry : SplitWildcardFilter(filter)) {
        const TEntryParts parts = SplitEntry(entry);
        std::string_view mask = parts.mask;
        if (mask.starts_with('-'))
            mask.remove_prefix(1);
        CheckMask(CleanMask(mask));
        if (parts.hasException)
            CheckMask(CleanMask(parts.exception));
    }
}

} // namespace qfo
