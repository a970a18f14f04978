#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qfo {

// Secrets the user types (proxy and location passwords) are stored only in protected form: encrypted with a
// random key of the current user, kept in a file only that user can read in the per-user data folder.
// Protected texts begin with a fixed marker; a stored text without it is clear text from an older version.

bool IsProtectedText(std::string_view stored);

// Marker + Base64 of the encrypted text. Creates the key on first use; raises std::runtime_error when no key
// can be read or made.
std::string ProtectText(std::string_view clear);

// The clear text of a protected text; nothing when the marker is missing or the text cannot be turned back
// (no key, another user's key, damaged text).
std::optional<std::string> UnprotectText(std::string_view stored);

// The file that holds the key.
std::string GetProtectionKeyFileName();

} // namespace qfo
