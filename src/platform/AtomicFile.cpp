#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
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

void WriteFileAtomicallyWhenChanged(const std::string& fileName, std::string_view data) {
    bool same = false;
    try {
        same = ReadWholeFile(fileName, data.size()) == data;
    } catch (const std::runtime_error&) {
        // Missing, unreadable or longer: written anew.
    }
    if (!same)
        WriteFileAtomically(fileName, data);
}

bool CopyFileAtomically(const std::string& source, const std::string& target) {
    try {
        WriteFileAtomically(target, ReadWholeFile(source, static_cast<std::size_t>(-1)));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

std::runtime_error CannotOpen(const std::string& fileName, const std::string& why) {
    return std::runtime_error("Cannot open file \"" + fileName + "\". " + why);
}

// The open handle of a regular file of at most maxSize bytes, and its size.
std::pair<int, std::size_t> OpenWholeFile(const std::string& fileName, std::size_t maxSize) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw CannotOpen(fileName, SystemError(errno));
    struct stat info {};
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (error == 0 && !S_ISREG(info.st_mode))
        error = EISDIR;
    if (error != 0 || static_cast<std::uint64_t>(info.st_size) > maxSize) {
        ::close(fd);
        throw CannotOpen(fileName, error != 0 ? SystemError(error) : "The file is too large.");
    }
    return {fd, static_cast<std::size_t>(info.st_size)};
}

} // namespace

std::string ReadWholeFile(const std::string& fileName, std::size_t maxSize) {
    const auto fail = [&](const std::string& why) { return CannotOpen(fileName, why); };
    const auto [fd, size] = OpenWholeFile(fileName, maxSize);
    std::string data;
    int error = 0;
    // Read until the end rather than trusting the size, which may change while reading; the size spares the
    // string from growing and copying what it holds on the way (the reference data is tens of megabytes).
    data.reserve(size);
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

TMappedFile::TMappedFile(const std::string& fileName, std::size_t maxSize) {
    const auto [fd, size] = OpenWholeFile(fileName, maxSize);
    // The pages are mapped at once, from the page cache: a table read this way costs no copy and no fresh
    // memory, where reading it into the heap touched every page of a copy.
    void* mapped =
        size == 0 ? MAP_FAILED : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    const int error = errno;
    ::close(fd);
    if (size != 0 && mapped == MAP_FAILED)
        throw CannotOpen(fileName, SystemError(error));
    if (size != 0)
        bytes_ = {static_cast<const char*>(mapped), size};
}

TMappedFile::~TMappedFile() {
    if (!bytes_.empty())
        ::munmap(const_cast<char*>(bytes_.data()), bytes_.size());
}

} // namespace qfo
