#include "platform/FileByteSink.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace qfo {

TFileByteSink::TFileByteSink(std::filesystem::path path)
    : FPath(std::move(path)) {
    FHandle = ::open(FPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FHandle < 0)
        Fail(errno);
}

TFileByteSink::~TFileByteSink() {
    if (FHandle >= 0)
        ::close(FHandle);
}

void TFileByteSink::Fail(int error) const {
    throw std::runtime_error("Cannot create file \"" + FPath.string() + "\". " + std::strerror(error));
}

void TFileByteSink::Write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(FHandle, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void TFileByteSink::Close() {
    const int handle = FHandle;
    FHandle = -1;
    if (::close(handle) != 0)
        Fail(errno);
}

} // namespace qfo
