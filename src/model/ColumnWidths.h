#pragma once

#include "platform/Prompter.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// Widths of list columns by key ("key=width" lines), kept in memory and written back when the program ends.
class TColumnWidths {
public:
    // Reads the file; a missing file gives an empty store, an unreadable or too large one an empty store and
    // a warning naming it.
    void Load(const std::filesystem::path& file, TPrompter& prompter);
    // Writes the lines in their order, through a temporary file; raises when the write fails.
    void Save(const std::filesystem::path& file) const;

    // The stored width; when there is none or it is not an integer, stores the default and returns it.
    int GetColumnWidth(std::string_view key, int defaultWidth);
    // The same with a default worked out only when it is needed.
    int GetColumnWidth(std::string_view key, const std::function<int()>& defaultWidth);
    void SetColumnWidth(std::string_view key, int width);

private:
    // The line of the key (names compare ignoring case), or -1.
    int IndexOfKey(std::string_view key) const;

    std::vector<std::string> lines_;
};

// The program's one store. Load at start; Get and Set read the per-user "ColWidths.ini" first when nothing is
// loaded; Save writes the store (when it exists) and frees it. The prompter hears of a file that cannot be
// read.
void LoadColumnWidths(const std::filesystem::path& file, TPrompter& prompter);
int GetColumnWidth(std::string_view key, int defaultWidth, TPrompter& prompter);
int GetColumnWidth(std::string_view key, const std::function<int()>& defaultWidth, TPrompter& prompter);
void SetColumnWidth(std::string_view key, int width, TPrompter& prompter);
void SaveColumnWidths(const std::filesystem::path& file);

} // namespace qfo
