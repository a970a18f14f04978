/*
 * Reset readies a block for a new listed file with every flag cleared except MayHoldDirectives,
 * and SetPartName derives NamePrefix from the file name of the part name.
 */
#include "loading/reading/SingleBuffer.h"

#include <filesystem>

namespace qfo {

void TSingleBuffer::Reset(const std::string& fileName, const std::string& locationPrefix) {
    Length = 0;
    NewFile = NewPart = EndOfFile = LineTooLong = ReadFailed = Damaged = false;
    MayHoldDirectives = true;
    FileName = fileName;
    LocationPrefix = locationPrefix;
    SetPartName(fileName);
}

void TSingleBuffer::SetPartName(const std::string& partName) {
    PartName = partName;
    const std::string name = std::filesystem::path(partName).filename().string();
    const auto cut = name.find('_');
    // For example, "dir/access_main.log" gives "access".
    NamePrefix = cut == std::string::npos ? std::string() : name.substr(0, cut);
}

} // namespace qfo
