#pragma once

#include <string>

namespace qfo {

// The extension of a file name with its dot, in lower case (".gz"); empty when it has none.
std::string LowerCaseExtension(const std::string& fileName);

} // namespace qfo
