#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TPrompter;

// Include/exclude filters. A filter text is a list of entries separated by "," or ";" (or line ends); an
// entry is a mask (an include), "-" and a mask (an exclusion), either optionally followed by "|" and an
// exception mask. A malformed mask stored in a filter matches nothing, and the user is told once per mask
// (TellInvalidMasks).

// The entries of a filter text: split outside quotes, leading blanks skipped, empty entries dropped.
std::vector<std::string_view> SplitWildcardFilter(std::string_view filter);

bool MatchesWildcards(std::string_view text, std::string_view filter);
bool MatchesWildcardList(std::string_view text, const std::vector<std::string_view>& entries);
bool MatchesWildcardList(std::string_view text, const std::vector<std::string>& entries);
// As MatchesWildcardList; also tells whether an entry begins with "-", and then an empty text passes.
bool MatchesWildcardListEx(std::string_view text, const std::vector<std::string_view>& entries,
                           bool& hasExclusion);
bool MatchesWildcardListEx(std::string_view text, const std::vector<std::string>& entries,
                           bool& hasExclusion);

// A mask as filters match it: trimmed, and without one pair of enclosing double quotes.
std::string_view CleanMask(std::string_view mask);
// A mask kept in settings or files: a malformed one matches nothing, and the user is told once per mask.
bool MatchesStoredMask(std::string_view text, std::string_view mask);

// A filter text split and checked once, for a filter that many texts are matched against; it matches
// exactly as MatchesWildcards does. Copies split their own copy of the text.
class TWildcardFilter {
public:
    explicit TWildcardFilter(std::string_view filter = {});
    TWildcardFilter(const TWildcardFilter& other)
        : TWildcardFilter(*other.text_) {}
    TWildcardFilter& operator=(const TWildcardFilter& other);
    TWildcardFilter(TWildcardFilter&&) noexcept = default;
    TWildcardFilter& operator=(TWildcardFilter&&) noexcept = default;

    bool Matches(std::string_view text) const;
    // What every non-empty text that matches begins with (ASCII letters in either case): the head of the
    // mask when the filter is one well-formed include without an exception, else empty.
    std::string_view RequiredHead() const;

    // An entry with its masks trimmed and unquoted, and whether each is well formed.
    struct TEntry {
        std::string_view Mask; // empty, or "-" alone: the entry decides nothing by itself
        std::string_view Exception;
        // The characters each mask begins with before its first wildcard (ASCII only): a text that does not
        // begin with them cannot match, which most texts show at once.
        std::string_view MaskHead;
        std::string_view ExceptionHead;
        bool HasMask = false;
        bool Exclusion = false;
        bool MaskValid = true;
        bool HasException = false;
        bool ExceptionValid = true;
    };

private:
    // On the heap, so that the views of the entries stay valid when the filter moves.
    std::unique_ptr<const std::string> text_;
    std::vector<TEntry> entries_;
};

// Warns of the malformed masks that matching met since the last call, each mask once in the program's life.
// Matching runs on any thread, so whoever shows the progress tells them, on its own thread.
void TellInvalidMasks(TPrompter& prompter);

// For filters that a user types: raises EMaskError "Invalid mask" when any mask of the filter is malformed.
void CheckWildcardFilter(std::string_view filter);

} // namespace qfo
