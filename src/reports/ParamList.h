#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// A report's parameter list: lines of a name, "=" and a value. It describes a report completely and is what
// menus, drill-down, bookmarks, the history and the export pass around. A name without a line and a name
// with an empty value both mean the key is absent. Lines keep their order, so a list read from text and
// written again gives the same text.
class TParamList {
public:
    TParamList() = default;

    // Reads lines separated by CR LF, LF or CR; empty lines are dropped.
    static TParamList FromText(std::string_view text);
    // The lines joined by CR LF, as bookmarks and projects store them.
    std::string Text() const;

    // The value of the first line with this name, or "" when there is none.
    std::string_view Value(std::string_view name) const;
    bool Has(std::string_view name) const { return !Value(name).empty(); }
    // The value as a decimal integer; an absent key or a value that is not one gives the default.
    int IntValue(std::string_view name, int defaultValue) const;

    // Sets a value in place or appends a line; an empty value removes the name's line.
    void SetValue(std::string_view name, std::string_view value);
    void Remove(std::string_view name);
    void Clear() { lines_.clear(); }

    // Takes over every line of the incoming list in its order: a value of one blank or an empty value
    // removes the name here, any other value replaces it. Names the incoming list does not mention stay.
    void Merge(const TParamList& incoming);

    const std::vector<std::string>& Lines() const { return lines_; }
    bool operator==(const TParamList&) const = default;

    // The name and value of one line; a line without "=" is all name.
    static std::string_view NameOf(std::string_view line);
    static std::string_view ValueOf(std::string_view line);

private:
    std::vector<std::string>::iterator Find(std::string_view name);
    std::vector<std::string>::const_iterator Find(std::string_view name) const;

    std::vector<std::string> lines_;
};

} // namespace qfo
