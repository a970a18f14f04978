#include "platform/FileMask.h"

#include <cctype>

namespace qfo {
namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Matches one character against the set that starts after "["; sets `end` to the position after "]".
// False with end = npos when the set is not closed.
bool MatchesSet(char c, std::string_view mask, std::size_t start, std::size_t& end) {
    std::size_t i = start;
    bool negate = false;
    if (i < mask.size() && mask[i] == '!') {
        negate = true;
        ++i;
    }
    bool found = false;
    const char lc = Lower(c);
    for (; i < mask.size() && mask[i] != ']'; ++i) {
        if (i + 2 < mask.size() && mask[i + 1] == '-' && mask[i + 2] != ']') {
            found = found || (lc >= Lower(mask[i]) && lc <= Lower(mask[i + 2]));
            i += 2;
        } else {
            found = found || lc == Lower(mask[i]);
        }
    }
    if (i >= mask.size()) {
        end = std::string_view::npos;
        return false;
    }
    end = i + 1;
    return found != negate;
}

} // namespace

bool MatchesFileMask(std::string_view name, std::string_view mask) {
    // Iterative matching with one back-track point for the last "*": linear in practice, never exponential.
    std::size_t n = 0, m = 0;
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = ++m;
            starName = n;
            continue;
        }
        if (m < mask.size()) {
            std::size_t next = m + 1;
            bool ok = false;
            if (mask[m] == '?') {
                ok = true;
            } else if (mask[m] == '[') {
                ok = MatchesSet(name[n], mask, m + 1, next);
                if (next == std::string_view::npos) {
                    return false;
                }
            } else {
                ok = Lower(mask[m]) == Lower(name[n]);
            }
            if (ok) {
                m = next;
                ++n;
                continue;
            }
        }
        if (starMask == std::string_view::npos) {
            return false;
        }
        m = starMask;
        n = ++starName;
    }
    while (m < mask.size() && mask[m] == '*') {
        ++m;
    }
    return m == mask.size();
}

} // namespace qfo
