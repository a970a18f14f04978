/*
 * Classifies a log file by its name alone: the last extension is lower-cased byte by byte, and a
 * ".gz" name is looked at once more through its stem.
 */
#include "loading/reading/FileExtension.h"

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

TLogContainer LogContainerOf(const std::string& fileName) {
    const std::string extension = LowerCaseExtension(fileName);
    if (extension == ".zip") {
        return TLogContainer::Zip;
    }
    if (extension == ".tar" || extension == ".tgz") {
        return TLogContainer::Tar;
    }
    if (extension == ".gz") {
        // For "logs.TAR.GZ" the stem "logs.TAR" yields ".tar", so Tar; for "app.log.gz" it yields
        // ".log", so Gzip.
        const std::string stem = std::filesystem::path(fileName).stem().string();
        return LowerCaseExtension(stem) == ".tar" ? TLogContainer::Tar : TLogContainer::Gzip;
    }
    return TLogContainer::Plain;
}

} // namespace qfo
