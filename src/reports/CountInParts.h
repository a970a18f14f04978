#pragma once

#include "platform/ParallelFor.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qfo {

// Counts over [0, count) in parts of fixed size side by side: visit(part, begin, end) fills its own part,
// made by makePart. The parts come back in order, so that merging them in order gives the same sums on
// every run. A part reads the model and writes only its own result.
template <class Part, class MakePart, class Visit>
std::vector<Part> CountInParts(std::size_t count, MakePart makePart, Visit visit) {
    constexpr std::size_t PartSize = 16384;
    std::vector<Part> parts;
    const std::size_t partCount = (count + PartSize - 1) / PartSize;
    parts.reserve(partCount);
    for (std::size_t i = 0; i < partCount; ++i)
        parts.push_back(makePart());
    ParallelFor(
        partCount,
        [&](std::size_t first, std::size_t last) {
            for (std::size_t part = first; part < last; ++part)
                visit(parts[part], part * PartSize, std::min(count, (part + 1) * PartSize));
        },
        1);
    return parts;
}

} // namespace qfo
