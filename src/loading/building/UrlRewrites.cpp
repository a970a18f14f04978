/*
 * Holds the project's search and replacement lines and rebuilds the pairs each time either list is
 * set, so the two may be set in any order; Apply rewrites a stem with the first pair that matches.
 */
#include "loading/building/UrlRewrites.h"

#include "platform/TextFile.h"

namespace qfo {

void TUrlRewrites::SetSearches(std::string_view lines) {
    searches_ = SplitLines(lines);
    Pair();
}

void TUrlRewrites::SetReplacements(std::string_view lines) {
    replacements_ = SplitLines(lines);
    Pair();
}

void TUrlRewrites::Pair() {
    pairs_.clear();
    for (std::size_t i = 0; i < searches_.size(); ++i)
        if (!searches_[i].empty())
            pairs_.push_back({searches_[i], i < replacements_.size() ? replacements_[i] : std::string()});
}

bool TUrlRewrites::Apply(std::string& stem) const {
    for (const TPair& pair : pairs_) {
        std::size_t at = stem.find(pair.Search);
        if (at == std::string::npos)
            continue;
        std::string result;
        std::size_t copied = 0;
        // Searching the original stem from just past each match means overlaps count once: "aa" in
        // "aaa" is replaced once and the last "a" is kept.
        for (; at != std::string::npos; at = stem.find(pair.Search, copied)) {
            result.append(stem, copied, at - copied);
            result += pair.Replacement;
            copied = at + pair.Search.size();
        }
        result.append(stem, copied);
        stem = std::move(result);
        return true;
    }
    return false;
}

} // namespace qfo
