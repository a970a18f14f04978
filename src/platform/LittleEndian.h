#pragma once

#include <bit>
#include <cstring>
#include <string>

namespace qfo {

static_assert(std::endian::native == std::endian::little, "stored numbers are little-endian, as in memory");

// Appends a number's bytes as stored files hold them.
template <typename T>
void AppendLittleEndian(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// The number stored at `bytes`.
template <typename T>
T ReadLittleEndian(const char* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

} // namespace qfo
