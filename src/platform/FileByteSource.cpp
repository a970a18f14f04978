#include "platform/FileByteSource.h"

#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace qfo {

namespace {

std::runtime_error SystemError(const char* what, int error) {
    return std::runtime_error(std::string(what) + ": " + std::strerror(error));
}

} // namespace

TFileByteSource::TFileByteSource(const std::filesystem::path& path) {
    const TOpenedFile file = OpenRegularFileForReading(path);
    handle_ = file.Handle;
    size_ = file.Size;
}

TFileByteSource::~TFileByteSource() {
    ::close(handle_);
}

std::size_t TFileByteSource::Read(char* dest, std::size_t size) {
    const std::size_t done = Get(std::nullopt, dest, size);
    // A file cut while it is read (a log rotated by truncation) ends before the size it was opened with: its
    // data is not whole, and a line the cut ran through is not a line of the log.
    if (done == 0 && size > 0 && position_ < size_) {
        throw std::runtime_error("Cannot read file: The file became shorter while it was read");
    }
    position_ += done;
    return done;
}

std::size_t TFileByteSource::ReadAt(std::uint64_t offset, char* dest, std::size_t size) const {
    return Get(offset, dest, size);
}

std::size_t TFileByteSource::Get(std::optional<std::uint64_t> offset, char* dest, std::size_t size) const {
    const std::uint64_t from = offset.value_or(position_);
    const std::uint64_t left = from < size_ ? size_ - from : 0;
    if (size > left) {
        size = static_cast<std::size_t>(left);
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = offset
                                ? ::pread(handle_, dest + done, size - done, static_cast<off_t>(from + done))
                                : ::read(handle_, dest + done, size - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw SystemError("Cannot read file", errno);
        }
        if (got == 0) {
            break; // the file shrank while it was read
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace qfo
