#pragma once

#include <string>
#include <vector>

namespace qfo {

class TLocation;

// One log file of a load with the location it came from.
struct TLogFileEntry {
    std::string FileName;
    const TLocation* Location = nullptr;
};

using TLogFileList = std::vector<TLogFileEntry>;

} // namespace qfo
