#pragma once

#include "model/SortedObjectList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qfo {

// A number and its name, such as an HTTP status code.
class TIntIDListItem {
public:
    std::int64_t Value = 0;
    std::string Name;
};

// Rows in file order (never sorted), row 0 being the value 0 named "[ Unknown ]".
class TIntIDListList : public TSortedObjectList<TIntIDListItem> {
public:
    TIntIDListList();
    int Compare(const TIntIDListItem& a, const TIntIDListItem& b) const override;

    // Replaces the rows with row 0 and the rows of the file; raises std::runtime_error naming the file when
    // it is missing or cannot be read.
    void LoadFromFile(const std::string& fileName);
    // Replaces the rows with row 0 and the rows of the lines ("number", TAB, "name").
    void LoadFromLines(const std::vector<std::string>& lines);
    // The first row of the value; a new row with an empty name when there is none.
    TIntIDListItem* FindOrAdd(std::int64_t value);

private:
    void Reset();
    void AddRows(const std::vector<std::string>& lines);
};

// Status names from "Statuses.dat".
extern TIntIDListList StatusNameList;

} // namespace qfo
