/*
 * Computes a file's SHA-256 by streaming it through libsodium in 64 KiB chunks, and returns the
 * digest as 64 lower-case hex digits.
 */
#include "platform/Sha256.h"

#include <array>
#include <fstream>
#include <sodium.h>
#include <stdexcept>

namespace qfo {

std::string FileSha256(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open file " + file.string());
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::array<char, 64 * 1024> buffer;
    // The read that reaches the end of the file sets failbit but still reports its partial count.
    // That tail is hashed before the loop stops, and an empty file hashes no bytes at all.
    while (in) {
        in.read(buffer.data(), buffer.size());
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                  static_cast<unsigned long long>(in.gcount()));
    }
    // eof and failbit mark the normal end of the file; only badbit means the bytes could not be
    // read.
    if (in.bad())
        throw std::runtime_error("Cannot read file " + file.string());
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
    crypto_hash_sha256_final(&state, digest.data());
    std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex;
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    // The hex buffer holds the digits plus the terminator that sodium_bin2hex writes, which the
    // string leaves out.
    return std::string(hex.data(), hex.size() - 1);
}

} // namespace qfo
