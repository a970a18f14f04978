/*
 * Creates a new file and writes bytes into it through a POSIX descriptor. Write appends at the
 * current position and WriteAt overwrites from an offset. Both loop in Put until every byte is
 * written or an error is raised. Every failure goes through Fail, which raises with the file's
 * name and the system's error text.
 */
#include "platform/FileByteSink.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace qfo {

TFileByteSink::TFileByteSink(std::filesystem::path path)
    : path_(std::move(path)) {
    // O_EXCL makes creation fail when the name already exists. The 0666 mode is further reduced by
    // the process umask.
    handle_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle_ < 0)
        Fail(errno);
}

TFileByteSink::~TFileByteSink() {
    if (handle_ >= 0)
        ::close(handle_);
}

void TFileByteSink::Fail(int error) const {
    throw std::runtime_error("Cannot create file \"" + path_.string() + "\". " + std::strerror(error));
}

void TFileByteSink::Put(const char* data, std::size_t size, std::optional<std::uint64_t> offset) {
    while (size > 0) {
        const ssize_t written = offset ? ::pwrite(handle_, data, size, static_cast<off_t>(*offset))
                                       : ::write(handle_, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        if (offset)
            *offset += static_cast<std::uint64_t>(written);
    }
}

void TFileByteSink::Write(const char* data, std::size_t size) {
    Put(data, size, std::nullopt);
}

void TFileByteSink::WriteAt(std::uint64_t offset, const char* data, std::size_t size) {
    Put(data, size, offset);
}

void TFileByteSink::Close() {
    const int handle = handle_;
    // The handle is cleared before closing, so the destructor never closes the descriptor a second
    // time, even when close fails and raises.
    handle_ = -1;
    if (::close(handle) != 0)
        Fail(errno);
}

} // namespace qfo
