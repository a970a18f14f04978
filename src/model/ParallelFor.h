#pragma once

#include <cstddef>
#include <functional>

namespace qfo {

// Runs part(begin, end) over [0, count) cut into contiguous parts, on the calling thread and a few helper
// threads, and returns when every part is done, raising the first part's failure again. For the finishing
// steps of a load while the main thread waits: parts must write disjoint data and must not intern (item
// references read their tables, never grow them). Small counts run on the calling thread alone.
void ParallelFor(std::size_t count, const std::function<void(std::size_t begin, std::size_t end)>& part);

} // namespace qfo
