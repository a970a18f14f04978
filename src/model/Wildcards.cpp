/*
 * Matches texts against wildcard filters. A filter is split into entries at commas, semicolons and
 * line breaks outside quotes. Each entry is read into a mask, which is an exclusion when it starts
 * with '-', and an optional exception after '|'. TListVerdict then folds the entries in order into
 * one yes or no. TWildcardFilter reads its entries once and keeps them, while the free functions
 * read them again on every call. Malformed masks match nothing and are recorded under a lock, and
 * TellInvalidMasks later hands the queued warnings to a prompter.
 */
#include "model/Wildcards.h"

#include "model/Mask.h"
#include "model/TextCompare.h"
#include "platform/Prompter.h"

#include <mutex>
#include <set>
#include <utility>

namespace qfo {
namespace {

// Quotes are stripped only when the text has them at both ends. A lone '"' stays as it is.
std::string_view StripDoubleQuotes(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// The malformed masks met so far, and the warnings about them that nobody has told yet.
std::mutex invalidMasksLock;
// This set is never cleared, so each malformed mask is warned about at most once, however often it
// is met.
std::set<std::string, std::less<>> invalidMasksMet;
// NoteInvalidMaskOnce fills this queue and TellInvalidMasks empties it.
std::vector<std::string> warningsToTell;

void NoteInvalidMaskOnce(std::string_view mask) {
    const std::lock_guard lock(invalidMasksLock);
    // .second is true only on the first insertion of the mask.
    if (invalidMasksMet.emplace(mask).second)
        warningsToTell.push_back("Invalid mask \"" + std::string(mask) +
                                 "\" in a filter: it matches nothing.");
}

struct TEntryParts {
    std::string_view mask;
    std::string_view exception;
    bool hasException = false;
};

// The entry is split at its first '|', and one leading '-' of the exception is dropped. For
// example, "*.gif|-logo*" gives the mask "*.gif" and the exception "logo*".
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

using TEntry = TWildcardFilter::TEntry;

// Takes the longest prefix without '*', '?', '[' or a byte of 0x80 or above. For example, "abc*d"
// gives "abc". Every match must begin with this prefix, which serves as a cheap first check.
std::string_view LiteralHead(std::string_view mask) {
    std::size_t length = 0;
    while (length < mask.size() && static_cast<unsigned char>(mask[length]) < 0x80 && mask[length] != '*' &&
           mask[length] != '?' && mask[length] != '[')
        ++length;
    return mask.substr(0, length);
}

// Whether the text begins with the head, ASCII letters in either case (as masks compare them).
bool BeginsWithHead(std::string_view text, std::string_view head) {
    if (text.size() < head.size())
        return false;
    for (std::size_t i = 0; i < head.size(); ++i)
        if (text[i] != head[i] &&
            FoldCase(static_cast<unsigned char>(text[i])) != FoldCase(static_cast<unsigned char>(head[i])))
            return false;
    return true;
}

TEntry ReadEntry(std::string_view text) {
    const TEntryParts parts = SplitEntry(text);
    TEntry entry;
    // A mask that is empty or only "-" counts as no mask, so "-|x" carries just an exception.
    entry.HasMask = !parts.mask.empty() && parts.mask != "-";
    if (entry.HasMask) {
        // The '-' is taken before trimming and unquoting. As a result, -"a,b" is an exclusion of
        // a,b.
        entry.Exclusion = parts.mask.front() == '-';
        entry.Mask = CleanMask(entry.Exclusion ? parts.mask.substr(1) : parts.mask);
        entry.MaskHead = LiteralHead(entry.Mask);
        entry.MaskValid = IsValidMask(entry.Mask);
    }
    entry.HasException = parts.hasException;
    if (entry.HasException) {
        entry.Exception = CleanMask(parts.exception);
        entry.ExceptionHead = LiteralHead(entry.Exception);
        entry.ExceptionValid = IsValidMask(entry.Exception);
    }
    return entry;
}

// A malformed mask is recorded and matches nothing. A valid one must pass the head check before
// the full match runs.
bool MatchesReadMask(std::string_view text, std::string_view mask, std::string_view head, bool valid) {
    if (!valid) {
        NoteInvalidMaskOnce(mask);
        return false;
    }
    return BeginsWithHead(text, head) && MatchesValidMask(text, mask);
}

// The verdict of a filter over a non-empty text, taking the entries in order.
class TListVerdict {
public:
    void Take(std::string_view text, const TEntry& entry) {
        bool includeResult = false;
        bool exclusionResult = false;
        if (entry.HasMask) {
            const bool matched = MatchesReadMask(text, entry.Mask, entry.MaskHead, entry.MaskValid);
            // An exclusion entry resets noExclusionSeen_, and any matched exclusion stays matched
            // unless a later exception flips it.
            if (entry.Exclusion) {
                exclusionResult = matched;
                exclusionMatched_ = exclusionMatched_ || matched;
                noExclusionSeen_ = false;
            } else {
                includeResult = matched;
                includeMatched_ = includeMatched_ || matched;
                noIncludeSeen_ = false;
            }
        }
        // An exception turns the entry's own verdict round, whatever earlier entries found.
        if (entry.HasException &&
            MatchesReadMask(text, entry.Exception, entry.ExceptionHead, entry.ExceptionValid)) {
            // An include that matched and whose exception also matched becomes an exclusion and
            // wipes earlier include matches. With "*.gif|logo*", the text "logo.gif" fails.
            if (includeResult) {
                includeMatched_ = false;
                noIncludeSeen_ = true;
                exclusionMatched_ = true;
                noExclusionSeen_ = false;
            } else if (exclusionResult) {
                includeMatched_ = true;
                noIncludeSeen_ = false;
                exclusionMatched_ = false;
                noExclusionSeen_ = true;
            }
        }
    }
    // The text passes when some include matched or none was given, and also no exclusion matched
    // or none was given. For example, "-*.tmp" alone passes "a.txt".
    bool Result() const {
        return (includeMatched_ || noIncludeSeen_) && (!exclusionMatched_ || noExclusionSeen_);
    }

private:
    bool includeMatched_ = false;
    bool exclusionMatched_ = false;
    // These two fields stay true until an entry of that kind is taken.
    bool noIncludeSeen_ = true;
    bool noExclusionSeen_ = true;
};

template <class Entries>
bool MatchesList(std::string_view text, const Entries& entries) {
    // An empty text passes only a list made of exactly one "*" entry.
    if (text.empty())
        return entries.size() == 1 && std::string_view(entries.front()) == "*";
    TListVerdict verdict;
    // Each entry is parsed afresh on every call.
    for (const auto& entry : entries)
        verdict.Take(text, ReadEntry(entry));
    return verdict.Result();
}

// An empty text passes an empty filter, "*", and a filter that begins with an exclusion.
bool EmptyTextPasses(std::string_view filter) {
    // Leading blanks are skipped before looking for '-'. A filter made only of blanks fails.
    const std::size_t first = filter.find_first_not_of(' ');
    return filter.empty() || filter == "*" || (first != std::string_view::npos && filter[first] == '-');
}

template <class Entries>
bool MatchesListEx(std::string_view text, const Entries& entries, bool& hasExclusion) {
    hasExclusion = false;
    for (const auto& entry : entries)
        hasExclusion = hasExclusion || std::string_view(entry).starts_with('-');
    // An empty text passes any list that contains an exclusion.
    if (text.empty() && hasExclusion)
        return true;
    return MatchesList(text, entries);
}

} // namespace

std::string_view CleanMask(std::string_view mask) {
    return StripDoubleQuotes(Trim(mask));
}

// There is no head pre-check here; the whole mask is matched directly.
bool MatchesStoredMask(std::string_view text, std::string_view mask) {
    if (!IsValidMask(mask)) {
        NoteInvalidMaskOnce(mask);
        return false;
    }
    return MatchesMask(text, mask);
}

// Quotes (' or ") hide separators until the same quote closes, and an unclosed quote runs to the
// end of the filter. Blanks before an entry are skipped and empty entries are dropped. For
// example, "a, 'b,c';d" gives a, 'b,c' and d.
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
        // Steps past the separator, or past the end when the loop stopped there.
        ++i;
    }
    return entries;
}

bool MatchesWildcards(std::string_view text, std::string_view filter) {
    if (text.empty())
        return EmptyTextPasses(filter);
    return MatchesList(text, SplitWildcardFilter(filter));
}

TWildcardFilter::TWildcardFilter(std::string_view filter)
    : text_(std::make_unique<const std::string>(filter)) {
    for (const std::string_view entry : SplitWildcardFilter(*text_))
        entries_.push_back(ReadEntry(entry));
}

TWildcardFilter& TWildcardFilter::operator=(const TWildcardFilter& other) {
    // The entries are rebuilt from the other filter's text so that they view into this object's
    // own copy and not into the other's.
    if (this != &other)
        *this = TWildcardFilter(*other.text_);
    return *this;
}

bool TWildcardFilter::Matches(std::string_view text) const {
    if (text.empty())
        return EmptyTextPasses(*text_);
    TListVerdict verdict;
    for (const TEntry& entry : entries_)
        verdict.Take(text, entry);
    return verdict.Result();
}

std::string_view TWildcardFilter::RequiredHead() const {
    // There is a head only for a single include entry with a valid mask and no exception, and
    // every matching text must begin with it.
    if (entries_.size() != 1)
        return {};
    const TEntry& entry = entries_.front();
    return entry.HasMask && !entry.Exclusion && entry.MaskValid && !entry.HasException ? entry.MaskHead
                                                                                       : std::string_view();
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

void TellInvalidMasks(TPrompter& prompter) {
    std::vector<std::string> warnings;
    {
        const std::lock_guard lock(invalidMasksLock);
        // The queue is taken under the lock, and the warnings are shown after the lock is
        // released.
        warnings = std::exchange(warningsToTell, {});
    }
    for (const std::string& warning : warnings)
        prompter.ShowWarning(warning);
}

void CheckWildcardFilter(std::string_view filter) {
    for (const std::string_view entry : SplitWildcardFilter(filter)) {
        const TEntryParts parts = SplitEntry(entry);
        std::string_view mask = parts.mask;
        // The '-' is removed before cleaning, in the same order as in ReadEntry.
        if (mask.starts_with('-'))
            mask.remove_prefix(1);
        CheckMask(CleanMask(mask));
        if (parts.hasException)
            CheckMask(CleanMask(parts.exception));
    }
}

} // namespace qfo
