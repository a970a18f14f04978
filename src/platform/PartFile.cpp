#include "platform/PartFile.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace qfo {

TPartFile::TPartFile(std::filesystem::path path)
    : finalPath(std::move(path))
    , partPath(finalPath.string() + ".part") {
    std::error_code error;
    if (finalPath.has_parent_path()) {
        std::filesystem::create_directories(finalPath.parent_path(), error);
    }
    if (error) {
        Fail("Cannot create folder for");
    }
    Open();
}

TPartFile::~TPartFile() {
    Close();
    if (!committed) {
        std::error_code ignored;
        std::filesystem::remove(partPath, ignored);
    }
}

void TPartFile::Open() {
    Close();
    // A fresh file each time: whatever stood under the part name (a link too) is replaced, never written
    // through.
    std::error_code ignored;
    std::filesystem::remove(partPath, ignored);
    file = std::fopen(partPath.c_str(), "wbx");
    if (!file) {
        Fail("Cannot create file");
    }
    size = 0;
}

bool TPartFile::Close() {
    const bool closed = !file || std::fclose(file) == 0;
    file = nullptr;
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
    if (!file || std::fwrite(data.data(), 1, data.size(), file) != data.size()) {
        Fail("Cannot write file");
    }
    size += static_cast<std::int64_t>(data.size());
}

void TPartFile::Commit() {
    if (!file || std::fflush(file) != 0 || !Close()) {
        Fail("Cannot write file");
    }
    std::error_code error;
    std::filesystem::rename(partPath, finalPath, error);
    if (error) {
        Fail("Cannot create file");
    }
    committed = true;
}

void TPartFile::Fail(const char* what) const {
    throw std::runtime_error(std::string(what) + " " + finalPath.string());
}

} // namespace qfo
