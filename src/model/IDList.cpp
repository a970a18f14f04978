/*
 * Loads pattern rows from a reference file or from lines, and picks the row that best fits a user
 * agent. Every load starts with Reset, which leaves only row 0: an empty pattern with the unknown
 * name. It then adds the lines that SplitDataPair accepts. FindBestMatch scans the rows in list
 * order and keeps the longest pattern that occurs in the agent.
 */
#include "model/IDList.h"

#include "model/ReferenceFile.h"
#include "model/TextCompare.h"

#include <algorithm>
#include <filesystem>

namespace qfo {

TIDListList OSPatternList;
TIDListList BrowserPatternList;

TIDListList::TIDListList() {
    Reset();
}

int TIDListList::Compare(const TIDListItem& a, const TIDListItem& b) const {
    return CompareBytes(a.Name, b.Name);
}

void TIDListList::Reset() {
    Clear();
    Add(std::make_unique<TIDListItem>(TIDListItem{"", std::string(UnknownName)}));
}

void TIDListList::LoadFromFile(const std::string& fileName, TPrompter& prompter) {
    std::error_code error;
    Reset();
    // With the error_code overload a filesystem error does not throw; it reads as a missing file.
    if (!std::filesystem::exists(fileName, error)) {
        prompter.ShowError("File not found \"" + fileName + "\"");
        return;
    }
    Reset();
    AddRows(ReadReferenceLines(fileName));
}

void TIDListList::LoadFromLines(const std::vector<std::string>& lines) {
    Reset();
    AddRows(lines);
}

void TIDListList::AddRows(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::string_view pattern;
        std::string_view name;
        // Lines that SplitDataPair rejects are skipped without notice.
        if (SplitDataPair(line, pattern, name))
            Add(std::make_unique<TIDListItem>(TIDListItem{std::string(pattern), std::string(name)}));
    }
}

const TIDListItem& TIDListList::FindBestMatch(std::string_view agent) const {
    static const TIDListItem unknown{"", std::string(UnknownName)};
    std::string text(agent);
    // Lets an agent that writes '+' for its blanks match patterns written with spaces.
    std::replace(text.begin(), text.end(), '+', ' ');
    const TIDListItem* best = nullptr;
    for (const TIDListItem* row : *this) {
        // Row 0's empty pattern would occur in every agent, so empty patterns are skipped.
        if (row->Pattern.empty() || text.find(row->Pattern) == std::string::npos)
            continue;
        // Only a strictly longer pattern replaces the one held. Of "Chrome" and "Safari", both six
        // characters long, the earlier row stays.
        if (!best || row->Pattern.size() > best->Pattern.size())
            best = row;
        // A row "Edge/" shields it from the rows below, which would take its agents for another browser.
        if (row->Pattern == "Edge/")
            break;
    }
    if (best)
        return *best;
    // The static unknown row serves only a list that holds no rows at all.
    return Count() > 0 ? *GetItem(0) : unknown;
}

} // namespace qfo
