/*
 * Keeps list column widths as raw "key=width" lines in file order, looked up by a key match that
 * ignores case. A process-wide store, created on first use, backs the free functions. That first
 * use reads the per-user file. SaveColumnWidths writes the store and frees it, so the next Get or
 * Set reads the file again.
 */
#include "model/ColumnWidths.h"

#include "model/TextCompare.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolders.h"

#include <charconv>
#include <memory>
#include <optional>

namespace qfo {
namespace {

// A file of column widths holds a few hundred short lines; anything larger is not one.
constexpr std::size_t MaxColumnWidthsFileSize = 16 * 1024 * 1024;

// Trims, allows one leading '+', and requires the whole rest to be a decimal int. For example "
// +120 " gives 120, while "12px" and "" give nothing; "-5" is accepted by from_chars.
std::optional<int> ParseWidth(std::string_view text) {
    text = Trim(text);
    if (text.starts_with('+'))
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::unique_ptr<TColumnWidths>& Store() {
    static std::unique_ptr<TColumnWidths> store;
    return store;
}

// The first use reads the per-user file, so that widths are never saved over unread ones.
TColumnWidths& StoreInUse(TPrompter& prompter) {
    auto& store = Store();
    if (!store) {
        store = std::make_unique<TColumnWidths>();
        // Without a user data folder the store starts empty and nothing is read.
        if (!GetUserDataFolder().empty())
            store->Load(GetColumnWidthsFileName(), prompter);
    }
    return *store;
}

} // namespace

void TColumnWidths::Load(const std::filesystem::path& file, TPrompter& prompter) {
    lines_.clear();
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return;
    std::string bytes;
    try {
        bytes = ReadWholeFile(file.string(), MaxColumnWidthsFileSize);
    } catch (const std::exception& failure) {
        // The widths then start from the defaults.
        prompter.ShowWarning(failure.what());
        return;
    }
    std::string_view rest = bytes;
    // A leading UTF-8 byte order mark is skipped.
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    while (!rest.empty()) {
        // Lines end at CR LF, a lone CR or a lone LF: "a=1\r\nb=2\n" gives two lines, since the
        // loop stops once rest is empty. A blank line in the middle, as in "a\n\nb", is kept as an
        // empty line.
        const auto end = rest.find_first_of("\r\n");
        lines_.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + (rest.substr(end, 2) == "\r\n" ? 2 : 1));
    }
}

void TColumnWidths::Save(const std::filesystem::path& file) const {
    std::string bytes;
    for (const std::string& line : lines_)
        bytes += line + "\r\n";
    WriteFileAtomically(file.string(), bytes);
}

int TColumnWidths::IndexOfKey(std::string_view key) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        const auto equals = line.find('=');
        // The first matching line wins, so later lines with the same key are never read or
        // updated.
        if (equals != std::string_view::npos && SameText(line.substr(0, equals), key))
            return static_cast<int>(i);
    }
    return -1;
}

int TColumnWidths::GetColumnWidth(std::string_view key, int defaultWidth) {
    return GetColumnWidth(key, [defaultWidth] { return defaultWidth; });
}

int TColumnWidths::GetColumnWidth(std::string_view key, const std::function<int()>& defaultWidth) {
    if (const int index = IndexOfKey(key); index >= 0) {
        const std::string& line = lines_[static_cast<std::size_t>(index)];
        // The width is the text after the first '=', so a key containing '=' can never match its
        // line.
        if (const auto width = ParseWidth(std::string_view(line).substr(line.find('=') + 1)))
            return *width;
    }
    const int width = defaultWidth();
    // A missing or unparsable width is replaced by the default, which the next Save then writes.
    SetColumnWidth(key, width);
    return width;
}

void TColumnWidths::SetColumnWidth(std::string_view key, int width) {
    // The line is written in the caller's casing, so replacing a line stored in other casing
    // changes it.
    std::string line = std::string(key) + "=" + std::to_string(width);
    if (const int index = IndexOfKey(key); index >= 0)
        lines_[static_cast<std::size_t>(index)] = std::move(line);
    else
        lines_.push_back(std::move(line));
}

void LoadColumnWidths(const std::filesystem::path& file, TPrompter& prompter) {
    // StoreInUse may read the per-user file first, and Load then clears that and reads the given
    // file.
    StoreInUse(prompter).Load(file, prompter);
}

int GetColumnWidth(std::string_view key, int defaultWidth, TPrompter& prompter) {
    return StoreInUse(prompter).GetColumnWidth(key, defaultWidth);
}

int GetColumnWidth(std::string_view key, const std::function<int()>& defaultWidth, TPrompter& prompter) {
    return StoreInUse(prompter).GetColumnWidth(key, defaultWidth);
}

void SetColumnWidth(std::string_view key, int width, TPrompter& prompter) {
    StoreInUse(prompter).SetColumnWidth(key, width);
}

void SaveColumnWidths(const std::filesystem::path& file) {
    auto& store = Store();
    if (!store)
        return;
    // Moving the store out leaves it null even if Save throws, so a later use reloads from disk.
    const std::unique_ptr<TColumnWidths> saved = std::move(store);
    saved->Save(file);
}

} // namespace qfo
