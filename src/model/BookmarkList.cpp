/*
 * Loads and saves the bookmark list from two places: the project's bookmark keys and a global
 * binary file. The file starts with a 40-byte header (a length byte, the title, a zero byte and a
 * double version), then an int32 count. Each record after it holds a counted name, counted params
 * and an int32 image index. Load puts the project bookmarks first, and Save splits the list by
 * IsGlobal.
 */
#include "model/BookmarkList.h"

#include "model/BinaryData.h"
#include "model/QFOFile.h"
#include "model/TextCompare.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace qfo {

namespace {

constexpr std::string_view FileTitle = "Quarry Fen Orbit Bookmark File";
constexpr double FileVersion = 1.0;
// 1 length byte + 30 title bytes + 1 zero byte + 8 version bytes = 40. The reader skips these
// bytes without checking the title or the version.
constexpr std::size_t HeaderSize = 40;
// "bookmarks.dat" holds a few hundred bookmarks at most; anything larger is no bookmark file.
constexpr std::size_t MaxBookmarkFileSize = std::size_t{64} << 20;

[[noreturn]] void ThrowDamaged(const std::string& fileName) {
    throw std::runtime_error("Bookmark file \"" + fileName +
                             "\" is damaged: the bookmarks after the damage are not loaded.");
}

} // namespace

TBookmarkItem::TBookmarkItem(std::string_view name, std::string_view params, std::int32_t imageIndex)
    : Params(params)
    , Name(name)
    , ImageIndex(imageIndex) {}

int TBookmarkList::CountGlobal() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const auto& item) { return item->IsGlobal; }));
}

void TBookmarkList::Load(const std::string& fileName, const TQFOFile& project) {
    items_.clear();
    for (int i = 0; i < project.GetNumberOfBookmarks(); ++i) {
        // Project bookmarks always get image index 0 and stay non-global.
        const TNamedParams bookmark = project.GetBookmark(i);
        Add(std::make_unique<TBookmarkItem>(bookmark.Name, bookmark.Params, 0));
    }
    std::error_code error;
    // If the existence check itself fails, exists returns false and the file is treated as
    // missing.
    if (!std::filesystem::exists(fileName, error))
        return;
    ReadGlobalFile(ReadWholeFile(fileName, MaxBookmarkFileSize), fileName);
}

void TBookmarkList::ReadGlobalFile(std::string_view bytes, const std::string& fileName) {
    TBinaryReader file(bytes);
    std::string_view header;
    std::int32_t count = 0;
    if (!file.ReadBytes(HeaderSize, header) || !file.ReadInt32(count))
        ThrowDamaged(fileName);
    // A zero or negative count reads no records. Each record is added as soon as it is read, so a
    // later throw leaves the earlier ones in the list.
    for (; count > 0; --count) {
        std::string_view name;
        std::string_view params;
        std::int32_t imageIndex = 0;
        if (!file.ReadCountedText(name) || !file.ReadCountedText(params) || !file.ReadInt32(imageIndex))
            ThrowDamaged(fileName);
        auto item = std::make_unique<TBookmarkItem>(name, params, imageIndex);
        item->IsGlobal = true;
        Add(std::move(item));
    }
}

std::string TBookmarkList::GlobalFileBytes() const {
    TBinaryWriter file;
    file.WriteByte(static_cast<std::uint8_t>(FileTitle.size()));
    file.WriteBytes(FileTitle);
    file.WriteByte(0);
    file.WriteDouble(FileVersion);
    // The count comes from CountGlobal and must match the records the loop writes, which uses the
    // same IsGlobal test.
    file.WriteInt32(CountGlobal());
    for (const auto& item : items_) {
        if (!item->IsGlobal)
            continue;
        file.WriteCountedText(item->Name);
        file.WriteCountedText(item->Params);
        file.WriteInt32(item->ImageIndex);
    }
    return file.Take();
}

void TBookmarkList::Save(const std::string& fileName, TQFOFile& project) const {
    // The project keys are rewritten in list order before the file is written, so a failed file
    // write still leaves the project updated.
    project.ClearBookmarks();
    for (const auto& item : items_)
        if (!item->IsGlobal)
            project.AddBookmark(item->Name, item->Params);
    WriteFileAtomically(fileName, GlobalFileBytes());
}

void TBookmarkList::Remove(const TBookmarkItem* item) {
    std::erase_if(items_, [item](const auto& owned) { return owned.get() == item; });
}

void TBookmarkList::SortByName() {
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
        // The stable sort keeps names that are equal once upper-cased in their earlier order.
        return CompareBytes(UpperCaseAscii(a->Name), UpperCaseAscii(b->Name)) < 0;
    });
}

} // namespace qfo
