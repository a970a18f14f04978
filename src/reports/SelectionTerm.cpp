#include "reports/SelectionTerm.h"

namespace qfo {

std::string SelectionTerm(std::string_view text) {
    // An exclusion of every non-empty text lets the empty text alone pass.
    if (text.empty())
        return "-?*";
    std::string term = "\"";
    for (const char c : text) {
        if (c == '|') {
            // A bar splits a filter entry wherever it stands; any one character stands in for it.
            term += '?';
        } else if (c == '*' || c == '?' || c == '[' || c == '"') {
            term += '[';
            term += c;
            // A quote inside a set comes twice, so the quotes of the term stay paired.
            if (c == '"')
                term += c;
            term += ']';
        } else {
            term += c;
        }
    }
    return term + "\"";
}

std::string SelectionTermWithoutSets(std::string_view text) {
    if (text.empty())
        return "-?*";
    std::string term = "\"";
    for (const char c : text)
        term += c == '*' || c == '[' || c == ']' || c == '|' || c == '"' ? '?' : c;
    return term + "\"";
}

} // namespace qfo
