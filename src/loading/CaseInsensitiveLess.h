#pragma once

#include "model/TextCompare.h"

#include <string_view>

namespace qfo {

// Orders file names ignoring case, so names that differ only in case are one key.
struct TCaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

} // namespace qfo
