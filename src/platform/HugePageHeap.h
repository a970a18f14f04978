#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qfo {

// The C library reads its heap settings once, when a process starts. A model of millions of hits first
// touches hundreds of megabytes of heap; taken in 2 MiB pages that costs a fraction of the faults. The size
// from which a request is mapped on its own is held fixed, so that the heap's free room stays in few pieces.

// The C library's settings with those for a large heap added (huge pages, the size for mapping), or nothing
// when they already say both (the user's choice of either is kept).
std::optional<std::string> TunablesWithLargeHeap(std::string_view tunables);

// Starts the program again, with the same arguments, under settings for a large heap, unless it already runs
// under them. Returns when it does, or when the program cannot be started again (the heap
// then stays as it is). Call it first thing in main, before any thread or resource exists.
void RestartWithLargeHeap(char** argv);

} // namespace qfo
