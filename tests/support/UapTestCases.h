#pragma once

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qfo::test {

// Debian's uap-core package: user agents with the browser, operating system and device that they name.
inline const std::string UapCoreFolder = "/usr/share/uap-core/";

struct TUapCase {
    std::string Agent;
    std::string Family;
    std::string Major;
    std::string Minor;
};

// A scalar of the tables: plain, 'single-quoted' ('' for a quote) or "double-quoted" (backslash escapes).
inline std::string UapScalar(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text.size() < 2 || (text.front() != '\'' && text.front() != '"') || text.back() != text.front())
        return std::string(text);
    const char quote = text.front();
    text = text.substr(1, text.size() - 2);
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (quote == '\'' && text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'')
            ++i;
        else if (quote == '"' && text[i] == '\\' && i + 1 < text.size())
            ++i;
        value += text[i];
    }
    return value;
}

// The cases of one test table, each agent once. The tables are one list ("test_cases") of flat mappings
// written one "key: value" a line, a case beginning with "- ".
inline std::vector<TUapCase> ReadUapCases(const std::string& table) {
    std::ifstream in(UapCoreFolder + table);
    if (!in)
        throw std::runtime_error("cannot read " + UapCoreFolder + table);
    std::vector<TUapCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view text = line;
        text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
        if (text.starts_with("- ")) {
            cases.emplace_back();
            text.remove_prefix(2);
        }
        const std::size_t colon = text.find(": ");
        if (cases.empty() || text.starts_with('#') || colon == std::string_view::npos)
            continue;
        const std::string_view key = text.substr(0, colon);
        std::string value = UapScalar(text.substr(colon + 2));
        TUapCase& current = cases.back();
        if (key == "user_agent_string")
            current.Agent = std::move(value);
        else if (key == "family")
            current.Family = std::move(value);
        else if (key == "major")
            current.Major = std::move(value);
        else if (key == "minor")
            current.Minor = std::move(value);
    }
    std::unordered_set<std::string> seen;
    std::erase_if(cases, [&](const TUapCase& c) { return !seen.insert(c.Agent).second; });
    return cases;
}

} // namespace qfo::test
