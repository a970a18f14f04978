/*
 * Opens a file read-only after checking, by name and then by handle, that it is a regular file,
 * and returns the handle with its size.
 */
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qfo {

namespace {

[[noreturn]] void RaiseCannotOpen(const char* reason) {
    throw std::runtime_error(std::string("Cannot open file: ") + reason);
}

void CheckRegular(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) {
        RaiseCannotOpen(std::strerror(EISDIR));
    }
    if (!S_ISREG(status.st_mode)) {
        RaiseCannotOpen("Not a regular file");
    }
}

} // namespace

TOpenedFile OpenRegularFileForReading(const std::filesystem::path& path) {
    struct stat status {};
    // The check by name comes first so a FIFO is refused without blocking; if stat fails, the open
    // below reports the reason.
    if (::stat(path.c_str(), &status) == 0) {
        CheckRegular(status);
    }
    // Non-blocking in case the name was replaced by a FIFO since; it changes nothing for a regular file.
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        RaiseCannotOpen(std::strerror(errno));
    }
    try {
        // The file is checked again on the handle, since the name may now point elsewhere; the
        // handle is closed before rethrowing.
        if (::fstat(handle, &status) != 0) {
            RaiseCannotOpen(std::strerror(errno));
        }
        CheckRegular(status);
    } catch (...) {
        ::close(handle);
        throw;
    }
    return {handle, static_cast<std::uint64_t>(status.st_size)};
}

} // namespace qfo
