/*
 * Takes the extension with std::filesystem, dot included, and lowers each byte with std::tolower,
 * so "Log.GZ" gives ".gz".
 */
#include "loading/FileExtension.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace qfo {

std::string LowerCaseExtension(const std::string& fileName) {
    std::string extension = std::filesystem::path(fileName).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace qfo
