#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qfo {

// The C library reads its heap settings once, when a process starts. A model of millions of hits first
// touches hundreds of megabytes of heap; taken in 2 MiB pages that costs a fraction of the faults.

// The C library's settings with huge pages for the heap added, or nothing when they already say how the heap
// takes its pages (the user's choice is kept).
std::optional<std::string> TunablesWithHugePageHeap(std::string_view tunables);

// Starts the program again, with the same arguments, under settings that take the heap in huge pages, unless
// it already runs under them. Returns when it does, or when the program cannot be started again (the heap
// then stays as it is). Call it first thing in main, before any thread or resource exists.
void RestartWithHugePageHeap(char** argv);

} // namespace qfo
