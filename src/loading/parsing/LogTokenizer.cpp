/*
 * Splits a line into up to MaxLogTokens views, quoted tokens without their quotes: `a "b c" d`
 * gives a, b c, d and returns 2.
 */
#include "loading/parsing/LogTokenizer.h"

namespace qfo {

int SplitLogTokens(char delimiter, std::string_view line, TLogTokens& tokens) {
    const std::size_t n = line.size();
    std::size_t pos = 0;
    for (int index = 0;; ++index) {
        const bool quoted = pos < n && line[pos] == '"';
        if (quoted)
            ++pos;
        // The last slot takes the rest of the line unsplit, keeping any closing quote.
        if (index == MaxLogTokens - 1) {
            tokens[index] = line.substr(pos);
            return index;
        }
        std::size_t end = line.find(quoted ? '"' : delimiter, pos);
        if (end == std::string_view::npos)
            end = n;
        tokens[index] = line.substr(pos, end - pos);
        if (end == n || (quoted && end == n - 1))
            return index;
        // After a closing quote the delimiter that follows it is passed over too.
        pos = end + (quoted ? 2 : 1);
    }
}

} // namespace qfo
