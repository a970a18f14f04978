#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// The last values a user typed into a combo box, most recent first, at most MaxCount of them once AddRecent
// has run. Lines are compared ignoring case.
class TRecentStringList {
public:
    explicit TRecentStringList(int maxCount)
        : MaxCount(maxCount) {}

    // Makes the text the most recent line: an equal line (ignoring case) goes, the text goes on top and the
    // list is cut to MaxCount.
    void AddRecent(std::string_view text);

    // Appends a line as it is, as when the list is filled from the settings.
    void Add(std::string_view text) { lines_.emplace_back(text); }
    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int index) const { return lines_.at(static_cast<std::size_t>(index)); }
    const std::vector<std::string>& Lines() const { return lines_; }

    const int MaxCount;

private:
    std::vector<std::string> lines_;
};

} // namespace qfo
