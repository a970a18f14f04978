#include "platform/FileByteSource.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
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
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - position_));
    const std::size_t done = cut_ ? 0 : Get(position_, dest, wanted);
    // A file cut while it is read (a log rotated by truncation) ends before the size it was opened with: its
    // data is not whole, and a line the cut ran through is not a line of the log. The bytes before the cut
    // are handed out first.
    cut_ = cut_ || done < wanted;
    if (cut_ && done == 0 && wanted > 0) {
        throw std::runtime_error("Cannot read file: The file became shorter while it was read");
    }
    position_ += done;
    return done;
}

std::size_t TFileByteSource::ReadAt(std::uint64_t offset, char* dest, std::size_t size) const {
    return Get(offset, dest, size);
}

std::size_t TFileByteSource::Get(std::uint64_t offset, char* dest, std::size_t size) const {
    const std::uint64_t left = offset < size_ ? size_ - offset : 0;
    if (size > left) {
        size = static_cast<std::size_t>(left);
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(handle_, dest + done, size - done, static_cast<off_t>(offset + done));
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
    // A read that races a truncation may copy the zeros the cut page is cleared with: only the bytes below
    // the size the file has after the read are its own.
    if (done > 0) {
        struct stat status {};
        if (::fstat(handle_, &status) != 0) {
            throw SystemError("Cannot read file", errno);
        }
        const auto now = static_cast<std::uint64_t>(status.st_size);
        if (offset + done > now) {
            done = now > offset ? static_cast<std::size_t>(now - offset) : 0;
        }
    }
    return done;
}

} // namespace qfo
