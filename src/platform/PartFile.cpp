/*
 * Writes a download to a side file and moves it under its final name only on Commit. The
 * constructor creates the folder and opens the part file. Open, which Restart and StartFrom also
 * use, always starts a new empty file and resets the byte count that Write keeps. Commit flushes
 * and closes before renaming, and the destructor removes the part file unless Commit got that far.
 * Every failure raises through Fail with the final path.
 */
#include "platform/PartFile.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace qfo {

TPartFile::TPartFile(std::filesystem::path path)
    : finalPath_(std::move(path))
    , partPath_(finalPath_.string() + ".part") {
    // create_directories leaves the error clear when the folder already exists, so only a real
    // failure is reported.
    std::error_code error;
    if (finalPath_.has_parent_path()) {
        std::filesystem::create_directories(finalPath_.parent_path(), error);
    }
    if (error) {
        Fail("Cannot create folder for");
    }
    Open();
}

TPartFile::~TPartFile() {
    Close();
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(partPath_, ignored);
    }
}

void TPartFile::Open() {
    Close();
    // A fresh file each time: whatever stood under the part name (a link too) is replaced, never written
    // through.
    std::error_code ignored;
    std::filesystem::remove(partPath_, ignored);
    // The x flag makes fopen fail if the name still exists, for example when the removal failed or
    // another file appeared in between.
    file_ = std::fopen(partPath_.c_str(), "wbx");
    if (!file_) {
        Fail("Cannot create file");
    }
    size_ = 0;
}

bool TPartFile::Close() {
    const bool closed = !file_ || std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
}

void TPartFile::StartFrom(const std::filesystem::path& source) {
    Open();
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) {
        Fail("Cannot read file");
    }
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        Write(std::string_view(buffer, got));
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        Fail("Cannot read file");
    }
}

void TPartFile::Restart() {
    Open();
}

void TPartFile::Write(std::string_view data) {
    if (!file_ || std::fwrite(data.data(), 1, data.size(), file_) != data.size()) {
        Fail("Cannot write file");
    }
    size_ += static_cast<std::int64_t>(data.size());
}

void TPartFile::Commit() {
    if (!file_ || std::fflush(file_) != 0 || !Close()) {
        Fail("Cannot write file");
    }
    std::error_code error;
    std::filesystem::rename(partPath_, finalPath_, error);
    if (error) {
        Fail("Cannot create file");
    }
    committed_ = true;
}

void TPartFile::Fail(const char* what) const {
    throw std::runtime_error(std::string(what) + " " + finalPath_.string());
}

} // namespace qfo
