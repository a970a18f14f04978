/*
 * Parses, edits and writes name=value lines. FromText splits text into lines, NameOf and ValueOf
 * split one line at its first '=', and Find locates the first line with a name. SetValue, Remove
 * and Merge edit the list in place and keep the order of the lines.
 */
#include "reports/ParamList.h"

#include <algorithm>
#include <charconv>

namespace qfo {

TParamList TParamList::FromText(std::string_view text) {
    TParamList list;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            list.lines_.emplace_back(text.substr(start, end - start));
        // A CR LF pair is skipped as one break and a lone CR or LF as one. For example, "a\r\n\nb"
        // yields "a" and "b", and the empty line between them is dropped.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return list;
}

std::string TParamList::Text() const {
    std::string text;
    for (const std::string& line : lines_) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

std::string_view TParamList::NameOf(std::string_view line) {
    // Without '=', find gives npos and substr keeps the whole line as the name.
    return line.substr(0, line.find('='));
}

std::string_view TParamList::ValueOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
}

std::vector<std::string>::iterator TParamList::Find(std::string_view name) {
    return std::find_if(lines_.begin(), lines_.end(),
                        [name](const std::string& line) { return NameOf(line) == name; });
}

std::vector<std::string>::const_iterator TParamList::Find(std::string_view name) const {
    return std::find_if(lines_.begin(), lines_.end(),
                        [name](const std::string& line) { return NameOf(line) == name; });
}

std::string_view TParamList::Value(std::string_view name) const {
    const auto line = Find(name);
    return line == lines_.end() ? std::string_view() : ValueOf(*line);
}

int TParamList::IntValue(std::string_view name, int defaultValue) const {
    std::string_view text = Value(name);
    // A leading '+' is dropped because from_chars rejects it. "+12" gives 12, while "12a" gives
    // the default because parsing must reach the end.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return text.empty() || error != std::errc() || end != text.data() + text.size() ? defaultValue : value;
}

void TParamList::SetValue(std::string_view name, std::string_view value) {
    // An empty value removes every line with that name, not only the first.
    if (value.empty()) {
        Remove(name);
        return;
    }
    std::string line;
    line.reserve(name.size() + 1 + value.size());
    line.append(name).append("=").append(value);
    const auto found = Find(name);
    if (found == lines_.end())
        lines_.push_back(std::move(line));
    else
        *found = std::move(line);
}

void TParamList::Remove(std::string_view name) {
    std::erase_if(lines_, [name](const std::string& line) { return NameOf(line) == name; });
}

void TParamList::Merge(const TParamList& incoming) {
    for (const std::string& line : incoming.lines_) {
        const std::string_view value = ValueOf(line);
        // A value of one blank is turned into an empty one, so SetValue removes the name.
        SetValue(NameOf(line), value == " " ? std::string_view() : value);
    }
}

} // namespace qfo
