#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qfo {
namespace {

std::string SystemError(int error) {
    return std::strerror(error);
}

// Writes everything or returns the errno of the failure.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The temporary file is created 0600 and gets its final mode before any byte is written.
void WriteWithMode(const std::string& fileName, std::string_view data, mode_t mode) {
    std::string temp = fileName + ".XXXXXX";
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error("Cannot create file \"" + fileName + "\". " + SystemError(errno));
    temp.assign(pattern.data());
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (error == 0)
        error = WriteAll(fd, data);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), fileName.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        throw std::runtime_error("Cannot create file \"" + fileName + "\". " + SystemError(error));
    }
}

} // namespace

void WriteFileAtomically(const std::string& fileName, std::string_view data) {
    // A replaced file keeps its mode; a new one follows the user's umask like any other new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat existing {};
    WriteWithMode(fileName, data,
                  ::stat(fileName.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0666 & ~mask);
}

void WritePrivateFileAtomically(const std::string& fileName, std::string_view data) {
    WriteWithMode(fileName, data, 0600);
}

bool CopyFileAtomically(const std::string& source, const std::string& target) {
    try {
        WriteFileAtomically(target, ReadWholeFile(source, static_cast<std::size_t>(-1)));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string ReadWholeFile(const std::string& fileName, std::size_t maxSize) {
    const auto fail = [&](const std::string& why) {
        return std::runtime_error("Cannot open file \"" + fileName + "\". " + why);
    };
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw fail(SystemError(errno));
    struct stat info {};
    std::string data;
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (error == 0 && !S_ISREG(info.st_mode))
        error = EISDIR;
    if (error == 0 && static_cast<std::uint64_t>(info.st_size) > maxSize) {
        ::close(fd);
        throw fail("The file is too large.");
    }
    // Read until the end rather than trusting the size, which may change while reading; the size spares the
    // string from growing and copying what it holds on the way (the reference data is tens of megabytes).
    if (error == 0)
        data.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    while (error == 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = errno;
        else if (got == 0)
            break;
        else if (data.size() + static_cast<std::size_t>(got) > maxSize) {
            ::close(fd);
            throw fail("The file is too large.");
        } else
            data.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (error != 0)
        throw fail(SystemError(error));
    return data;
}

} // namespace qfo
