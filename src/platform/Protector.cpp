/*
 * Protects short texts with libsodium's secretbox and a per-user key file. ProtectText reads the
 * key, creating it if it cannot be read, seals the text under a fresh random nonce and stores
 * nonce plus sealed bytes as Base64 after the marker. UnprotectText reverses this but never
 * creates a key, and any decoding, key or authentication failure gives nothing. The key lives in a
 * KeyHolder so it is wiped on every exit, throws included.
 */
#include "platform/Protector.h"

#include "platform/AtomicFile.h"
#include "platform/DataFolders.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qfo {
namespace {

constexpr std::string_view Marker = "QFO-PROTECTED-1:";

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory when it goes out of scope.
struct KeyHolder {
    Key key{};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

void InitSodium() {
    // A function-local static runs sodium_init once, also across threads; it returns a negative
    // value only on failure, and that failure is remembered.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("The protection library could not be initialised.");
}

bool ReadExactly(int fd, unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        // A read interrupted by a signal is retried, and end of file before size bytes counts as
        // failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Only a regular file of the right size, owned by this user and closed to everyone else, is taken as the key.
bool ReadKey(const std::string& fileName, Key& key) {
    // O_NOFOLLOW refuses a symbolic link as the last component, and the checks below use fstat on
    // this descriptor, so they hold for the very file that is read.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool valid = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() &&
                       (info.st_mode & 077) == 0 && info.st_size == static_cast<off_t>(key.size()) &&
                       ReadExactly(fd, key.data(), key.size());
    ::close(fd);
    return valid;
}

// The key is written whole with mode 0600 or not at all. A file that was not a usable key (damaged, readable
// by others, a link) is replaced; the key is read back, so two runs creating it at once agree on the last.
void CreateKey(const std::string& fileName, Key& key) {
    randombytes_buf(key.data(), key.size());
    WritePrivateFileAtomically(fileName,
                               std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    if (!ReadKey(fileName, key))
        throw std::runtime_error("Cannot read file \"" + fileName + "\".");
}

} // namespace

std::string GetProtectionKeyFileName() {
    return GetUserDataFolder() + "protection.key";
}

bool IsProtectedText(std::string_view stored) {
    return stored.substr(0, Marker.size()) == Marker;
}

std::string ProtectText(std::string_view clear) {
    InitSodium();
    const std::string folder = GetUserDataFolder();
    if (folder.empty())
        throw std::runtime_error("No per-user data folder for the protection key.");
    KeyHolder holder;
    const std::string keyFile = GetProtectionKeyFileName();
    if (!ReadKey(keyFile, holder.key))
        CreateKey(keyFile, holder.key);

    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size());
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    // The output is the MAC followed by the encrypted bytes, placed right after the nonce, so
    // sealed holds nonce, MAC and ciphertext in that order.
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(clear.data()), clear.size(), nonce,
                          holder.key.data());

    std::string text(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), sodium_base64_VARIANT_ORIGINAL);
    // ENCODED_LEN counts the terminating zero that sodium_bin2base64 writes, and that zero is
    // dropped from the string.
    text.resize(text.size() - 1); // the terminating zero
    return std::string(Marker) + text;
}

std::optional<std::string> UnprotectText(std::string_view stored) {
    if (!IsProtectedText(stored))
        return std::nullopt;
    InitSodium();
    const std::string_view text = stored.substr(Marker.size());
    // Four Base64 characters give at most three bytes, plus slack: 56 characters leave room for 45
    // bytes, and the decoder reports the real length.
    std::vector<unsigned char> sealed(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    if (sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    KeyHolder holder;
    if (!ReadKey(GetProtectionKeyFileName(), holder.key))
        return std::nullopt;
    const unsigned char* nonce = sealed.data();
    // The clear text is what remains after nonce and MAC; the length check above keeps this from
    // going negative.
    std::string clear(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, length - crypto_secretbox_NONCEBYTES,
                                   nonce, holder.key.data()) != 0)
        return std::nullopt;
    return clear;
}

} // namespace qfo
