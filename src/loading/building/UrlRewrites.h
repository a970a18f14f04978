#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// The project's URL rewrite pairs: line i of the search texts goes with line i of the replacements (an
// empty replacement when there are fewer). Pairs with an empty search text are left out.
class TUrlRewrites {
public:
    void SetSearches(std::string_view lines);
    void SetReplacements(std::string_view lines);
    bool Empty() const { return pairs_.empty(); }

    // The first pair whose search text occurs in the stem (case-sensitive) replaces each occurrence, left to
    // right; text a replacement put in is not searched again, and no further pair is tried. True when a
    // pair applied.
    bool Apply(std::string& stem) const;

private:
    struct TPair {
        std::string Search;
        std::string Replacement;
    };
    void Pair();

    std::vector<std::string> searches_;
    std::vector<std::string> replacements_;
    std::vector<TPair> pairs_;
};

} // namespace qfo
