/*
 * Both checks refuse CR, LF, NUL and dot names; SafeBaseName strips folders, while
 * IsPlainRemoteName refuses any separator.
 */
#include "platform/SafeFileName.h"

namespace qfo {
namespace {

bool HasLineBreakOrNul(std::string_view name) {
    // The explicit length 3 keeps the NUL in the set of characters.
    return name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsDotName(std::string_view name) {
    return name.empty() || name == "." || name == "..";
}

} // namespace

std::optional<std::string> SafeBaseName(std::string_view name) {
    if (HasLineBreakOrNul(name)) {
        return std::nullopt;
    }
    const auto slash = name.find_last_of("/\\");
    // "dir/file.txt" gives "file.txt", and "dir/" gives an empty base and so nothing.
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (IsDotName(base)) {
        return std::nullopt;
    }
    return std::string(base);
}

bool IsPlainRemoteName(std::string_view name) {
    return !HasLineBreakOrNul(name) && name.find_first_of("/\\") == std::string_view::npos &&
           !IsDotName(name);
}

} // namespace qfo
