#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qfo {

// The part of a name from a server after its last "/" or "\", so that it names a file inside the download
// folder; nothing for "", ".", ".." and for names holding CR, LF or NUL.
std::optional<std::string> SafeBaseName(std::string_view name);

// True when the name may be sent in a command that changes the server (no CR, LF, NUL, "/" or "\", and not
// "", "." or "..").
bool IsPlainRemoteName(std::string_view name);

} // namespace qfo
