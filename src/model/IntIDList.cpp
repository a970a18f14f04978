/*
 * Keeps numbered names read from tab-separated reference lines. Every load first calls Reset,
 * which puts the value 0 as the first row, and then appends the parsed rows in file order.
 */
#include "model/IntIDList.h"

#include "model/IDList.h"
#include "model/ReferenceFile.h"
#include "model/TextCompare.h"

namespace qfo {

TIntIDListList StatusNameList;

TIntIDListList::TIntIDListList() {
    Reset();
}

int TIntIDListList::Compare(const TIntIDListItem& a, const TIntIDListItem& b) const {
    return a.Value < b.Value ? -1 : a.Value > b.Value ? 1 : 0;
}

void TIntIDListList::Reset() {
    Clear();
    Add(std::make_unique<TIntIDListItem>(TIntIDListItem{0, std::string(UnknownName)}));
}

void TIntIDListList::LoadFromFile(const std::string& fileName) {
    Reset();
    AddRows(ReadReferenceLines(fileName));
}

void TIntIDListList::LoadFromLines(const std::vector<std::string>& lines) {
    Reset();
    AddRows(lines);
}

void TIntIDListList::AddRows(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::string_view number;
        std::string_view name;
        std::int64_t value = 0;
        // A line is skipped when it does not split into a number and a name, or when its trimmed
        // number is not whole, so blank or header lines add nothing.
        if (SplitDataPair(line, number, name) && TryWholeNumber(Trim(number), value))
            Add(std::make_unique<TIntIDListItem>(TIntIDListItem{value, std::string(name)}));
    }
}

TIntIDListItem* TIntIDListList::FindOrAdd(std::int64_t value) {
    // The scan is linear because the rows stay in file order; with duplicate values the earliest
    // row wins.
    for (TIntIDListItem* row : *this)
        if (row->Value == value)
            return row;
    return GetItem(Add(std::make_unique<TIntIDListItem>(TIntIDListItem{value, ""})));
}

} // namespace qfo
