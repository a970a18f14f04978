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
    FHandle = file.Handle;
    FSize = file.Size;
}

TFileByteSource::~TFileByteSource() {
    ::close(FHandle);
}

std::size_t TFileByteSource::Read(char* dest, std::size_t size) {
    const std::size_t done = Get(std::nullopt, dest, size);
    FPosition += done;
    return done;
}

std::size_t TFileByteSource::ReadAt(std::uint64_t offset, char* dest, std::size_t size) const {
    return Get(offset, dest, size);
}

std::size_t TFileByteSource::Get(std::optional<std::uint64_t> offset, char* dest, std::size_t size) const {
    const std::uint64_t from = offset.value_or(FPosition);
    const std::uint64_t left = from < FSize ? FSize - from : 0;
    if (size > left) {
        size = static_cast<std::size_t>(left);
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = offset
                                ? ::pread(FHandle, dest + done, size - done, static_cast<off_t>(from + done))
                                : ::read(FHandle, dest + done, size - done);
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
