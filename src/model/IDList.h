#pragma once

#include "model/SortedObjectList.h"
#include "platform/Prompter.h"

#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// The name of every reference list's first row, the one that stands for "no match".
constexpr std::string_view UnknownName = "[ Unknown ]";

// One row of a pattern file: text to find in a user agent, and the name it stands for.
class TIDListItem {
public:
    std::string Pattern;
    std::string Name;
};

// Pattern rows in file order, row 0 being the empty pattern named "[ Unknown ]".
class TIDListList : public TSortedObjectList<TIDListItem> {
public:
    TIDListList();
    int Compare(const TIDListItem& a, const TIDListItem& b) const override;

    // Replaces the rows with row 0 and the rows of the file. A missing file is reported ("File not found")
    // and leaves row 0 alone; an unreadable one raises std::runtime_error naming it.
    void LoadFromFile(const std::string& fileName, TPrompter& prompter = ConsolePrompter());
    // Replaces the rows with row 0 and the rows of the lines ("pattern", TAB, "name").
    void LoadFromLines(const std::vector<std::string>& lines);
    // The row whose pattern occurs in the agent ("+" read as a blank), the first of the longest; a row
    // "Edge/" ends the search once taken. Row 0 when none does.
    const TIDListItem& FindBestMatch(std::string_view agent) const;

private:
    void Reset();
    void AddRows(const std::vector<std::string>& lines);
};

// Operating-system patterns from "OS.dat" and browser patterns from "UserAgent.dat".
extern TIDListList OSPatternList;
extern TIDListList BrowserPatternList;

} // namespace qfo
