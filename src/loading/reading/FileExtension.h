#pragma once

#include <string>

namespace qfo {

// The extension of a file name with its dot, in lower case (".gz"); empty when it has none.
std::string LowerCaseExtension(const std::string& fileName);

// How a log file is packed, told by its name.
enum class TLogContainer {
    Plain,
    Gzip, // ".gz"
    Zip,  // ".zip"
    Tar,  // ".tar", and gzip-compressed as ".tar.gz" or ".tgz"
};

TLogContainer LogContainerOf(const std::string& fileName);

} // namespace qfo
