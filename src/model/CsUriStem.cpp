/*
 * Gives each stem a creation serial, interns its directory and file type, and sorts it into the
 * page, file and image kinds by wildcard terms. A term may start with "+" or "-" to pick a class
 * and may carry a "|" exception; matching yields a bit set of the classes hit. UpdateKinds keeps
 * only the plain-term bit of each setting.
 */
#include "model/CsUriStem.h"

#include "model/RegistryCenter.h"
#include "model/TextCompare.h"
#include "model/UrlHelpers.h"
#include "model/Wildcards.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace qfo {
namespace {

std::uint32_t NextStemIdentity() {
    // Atomic, so stems made on several threads get distinct values; the first identity is 1.
    static std::atomic<std::uint32_t> next{0};
    return ++next;
}

std::string SettingText(std::string_view name) {
    return VarToStr(GetRegistryCenter().Values().GetValue(name));
}

// A mask of "*" and a literal ASCII ending, as most kind wildcards are ("*.html"), matches the texts that end
// in it, case aside. The general matcher walks the whole text for it; comparing the last bytes gives the same
// verdict, as no other character folds to an ASCII one.
bool MatchesStemMask(std::string_view text, std::string_view mask) {
    // The mask without its first byte; an empty mask gives an empty ending and goes to the general
    // matcher.
    const std::string_view ending = mask.substr(std::min<std::size_t>(1, mask.size()));
    const bool literalEnding =
        mask.starts_with('*') && !ending.empty() && std::ranges::all_of(ending, [](char c) {
            return static_cast<unsigned char>(c) < 0x80 && c != '*' && c != '?' && c != '[';
        });
    if (!literalEnding)
        return MatchesStoredMask(text, mask);
    // Example: mask "*.HTML" against "/index.html" compares ".html" with ".HTML" byte by byte,
    // folded, and matches.
    return text.size() >= ending.size() &&
           std::ranges::equal(text.substr(text.size() - ending.size()), ending,
                              [](char a, char b) { return UpperAscii(a) == UpperAscii(b); });
}

} // namespace

TCsUriStemItem::TCsUriStemItem(std::string_view text)
    : TTextItem(text)
    , identity_(NextStemIdentity()) {}

void TCsUriStemItem::SetDirectoryAndFileType(TCsUriStemList& directories, TCsUriStemList& fileTypes) {
    // Directory doubles as the mark that this ran; FileType is set with it.
    if (Directory)
        return;
    Directory = directories.FindOrAddKey(ExtractURLPath(Text));
    FileType = fileTypes.FindOrAddKey(ExtractURLFileExt(Text));
}

void TCsUriStemItem::UpdateKinds() {
    // Held in named strings because the split terms are views into them and must not outlive them.
    const std::string page = SettingText("PageWildcard");
    const std::string file = SettingText("FileWildcard");
    const std::string image = SettingText("ImageWildcard");
    UpdateKinds(SplitStemWildcards(page), SplitStemWildcards(file), SplitStemWildcards(image));
}

void TCsUriStemItem::UpdateKinds(const std::vector<std::string_view>& pageTerms,
                                 const std::vector<std::string_view>& fileTerms,
                                 const std::vector<std::string_view>& imageTerms) {
    IsPage = (MatchWildcardList(pageTerms) & PlainTermMatched) != 0;
    IsFile = (MatchWildcardList(fileTerms) & PlainTermMatched) != 0;
    IsImage = (MatchWildcardList(imageTerms) & PlainTermMatched) != 0;
}

// Example: `*.htm, "a b";*.gif` gives `*.htm`, `"a b"` and `*.gif`, the quotes kept in the term.
// Runs of separators add no empty term, thanks to the i > start test; an unclosed quote runs to
// the end.
std::vector<std::string_view> SplitStemWildcards(std::string_view wildcards) {
    std::vector<std::string_view> terms;
    std::size_t i = 0;
    while (i < wildcards.size()) {
        const std::size_t start = i;
        bool quoted = false;
        for (; i < wildcards.size(); ++i) {
            const char c = wildcards[i];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == ' ' || c == ',' || c == ';'))
                break;
        }
        if (i > start)
            terms.push_back(wildcards.substr(start, i - start));
        // Steps over the separator; at the end it moves i past the size, which ends the loop.
        ++i;
    }
    return terms;
}

int TCsUriStemItem::MatchWildcards(std::string_view wildcards) const {
    return MatchWildcardList(SplitStemWildcards(wildcards));
}

int TCsUriStemItem::MatchWildcardList(const std::vector<std::string_view>& terms) const {
    // Indexed by kind: 0 plain, 1 "+", 2 "-".
    bool flags[3] = {false, false, false}; // plain, plus, minus
    const std::size_t question = Text.find('?');
    const bool hasDot = Text.find('.') != std::string_view::npos;
    std::string extended;
    for (const std::string_view term : terms) {
        // The query takes part only for terms that mention one; "*." stands for stems without extension.
        std::string_view subject = Text;
        // Example: stem "/a.asp?x=1" with term "*.asp" is tested as "/a.asp".
        if (question != std::string_view::npos && term.find('?') == std::string_view::npos)
            subject = Text.substr(0, question);
        if (term == "*." && !hasDot) {
            // The dot is appended so that "*." can match a stem without extension; extended is
            // reused across terms.
            extended.assign(Text);
            extended += '.';
            subject = extended;
        }
        std::string_view mask = term;
        std::string_view exception;
        const auto bar = term.find('|');
        if (bar != std::string_view::npos) {
            mask = term.substr(0, bar);
            exception = term.substr(bar + 1);
            if (exception.starts_with('-'))
                exception.remove_prefix(1);
        }
        int kind = 0;
        if (mask.starts_with('+') || mask.starts_with('-')) {
            kind = mask.front() == '+' ? 1 : 2;
            mask.remove_prefix(1);
        }
        // A class already hit is not tested again, but the exception below is tested for every
        // term with "|", so a later term's exception can clear a class that an earlier term set.
        if (!flags[kind])
            flags[kind] = MatchesStemMask(subject, CleanMask(mask));
        if (bar != std::string_view::npos && MatchesStemMask(subject, CleanMask(exception)))
            flags[kind] = false;
    }
    return (flags[0] ? PlainTermMatched : 0) | (flags[1] ? PlusTermMatched : 0) |
           (flags[2] ? MinusTermMatched : 0);
}

bool TCsUriStemItem::IsInList(const TCsUriStemList* list) const {
    // A null list means no restriction.
    if (!list)
        return true;
    // A sorted list is searched by text, and the found item must be this very object; otherwise a
    // linear scan compares pointers.
    if (list->Sorted())
        return list->FindKey(Text) == this;
    return std::find(list->begin(), list->end(), this) != list->end();
}

} // namespace qfo
