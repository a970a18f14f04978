#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace qfo {

// A download on its way to a file: written to "name.part" beside it and renamed over it by Commit, so that an
// unfinished download never stands under the final name. Dropping the object without Commit removes the part
// file. The folder is created with its missing parents.
class TPartFile {
public:
    explicit TPartFile(std::filesystem::path finalPath);
    ~TPartFile();
    TPartFile(const TPartFile&) = delete;
    TPartFile& operator=(const TPartFile&) = delete;

    // Starts over with the content of `source` (the local copy that a resumed download continues).
    void StartFrom(const std::filesystem::path& source);
    // Starts over empty.
    void Restart();
    void Write(std::string_view data);
    std::int64_t Size() const { return size_; }
    void Commit();

    const std::filesystem::path& FinalPath() const { return finalPath_; }
    const std::filesystem::path& PartPath() const { return partPath_; }

private:
    void Open();
    bool Close();
    [[noreturn]] void Fail(const char* what) const;

    std::filesystem::path finalPath_;
    std::filesystem::path partPath_;
    std::FILE* file_ = nullptr;
    std::int64_t size_ = 0;
    bool committed_ = false;
};

} // namespace qfo
