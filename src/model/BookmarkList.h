#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TQFOFile;

// A named, stored report: the report's parameter list as text (lines separated by CR LF).
class TBookmarkItem {
public:
    // A project bookmark.
    TBookmarkItem(std::string_view name, std::string_view params, std::int32_t imageIndex);

    std::string Params;
    std::string Name;
    std::int32_t ImageIndex = 0; // the image of the report's tree node
    bool IsGlobal = false;       // stored in "bookmarks.dat" rather than in the project
};

// The bookmarks: the project's first, then the global ones of "bookmarks.dat", until the list is sorted.
class TBookmarkList {
public:
    void Add(std::unique_ptr<TBookmarkItem> item) { items_.push_back(std::move(item)); }
    // Removes and frees the bookmark; nothing when it is not in the list.
    void Remove(const TBookmarkItem* item);
    TBookmarkItem& GetItem(int index) const { return *items_[static_cast<std::size_t>(index)]; }
    int Count() const { return static_cast<int>(items_.size()); }
    int CountGlobal() const;

    // Replaces the list with the project's bookmarks and those of the file (when it exists). A file that
    // cannot be read, or ends before its count of records, raises std::runtime_error naming it; the
    // bookmarks read before stay in the list.
    void Load(const std::string& fileName, const TQFOFile& project);
    // The global bookmarks go to the file, written anew (a failed write keeps the old file and raises
    // std::runtime_error), the others to the project's bookmark keys.
    void Save(const std::string& fileName, TQFOFile& project) const;
    // Orders by name, upper-cased and compared byte by byte.
    void SortByName();

private:
    void ReadGlobalFile(std::string_view bytes, const std::string& fileName);
    std::string GlobalFileBytes() const;

    std::vector<std::unique_ptr<TBookmarkItem>> items_;
};

} // namespace qfo
