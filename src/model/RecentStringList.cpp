/*
 * Keeps a combo box's recent entries: AddRecent drops any case-insensitive duplicate, puts the
 * text in front, then trims the list from the back.
 */
#include "model/RecentStringList.h"

#include "model/TextCompare.h"

#include <algorithm>

namespace qfo {

void TRecentStringList::AddRecent(std::string_view text) {
    const auto equal = std::find_if(lines_.begin(), lines_.end(),
                                    [&](const std::string& line) { return SameText(line, text); });
    if (equal != lines_.end())
        lines_.erase(equal);
    lines_.emplace(lines_.begin(), text);
    while (Count() > MaxCount)
        lines_.pop_back();
}

} // namespace qfo
