#include "platform/HugePageHeap.h"

#include <algorithm>
#include <cstdlib> // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__) && defined(__linux__)
#include <unistd.h>
#endif

namespace qfo {
namespace {

constexpr std::string_view TunablesVariable = "GLIBC_TUNABLES";

struct THeapSetting {
    std::string_view Name;
    std::string_view Value;
};
// Huge pages for the heap, and a fixed size from which a request is mapped on its own: left to itself, the
// heap raises that size to that of any mapped block freed, and the load's freed blocks below it then split
// the heap's free room, raising the highest resident size after the last line by several megabytes.
constexpr THeapSetting HeapSettings[] = {{"glibc.malloc.hugetlb", "1"},
                                         {"glibc.malloc.mmap_threshold", "327680"}};

bool HasSetting(std::string_view tunables, std::string_view name) {
    for (std::size_t begin = 0; begin <= tunables.size();) {
        const std::size_t end = std::min(tunables.find(':', begin), tunables.size());
        const std::string_view entry = tunables.substr(begin, end - begin);
        if (entry.substr(0, entry.find('=')) == name)
            return true;
        begin = end + 1;
    }
    return false;
}

} // namespace

std::optional<std::string> TunablesWithLargeHeap(std::string_view tunables) {
    std::string result(tunables);
    for (const THeapSetting& setting : HeapSettings) {
        if (HasSetting(tunables, setting.Name))
            continue;
        if (!result.empty())
            result += ':';
        result += setting.Name;
        result += '=';
        result += setting.Value;
    }
    if (result.size() == tunables.size())
        return std::nullopt;
    return result;
}

void RestartWithLargeHeap(char** argv) {
#if defined(__GLIBC__) && defined(__linux__)
    const std::string variable(TunablesVariable);
    const char* const current = std::getenv(variable.c_str());
    const std::optional<std::string> tunables = TunablesWithLargeHeap(current ? current : "");
    if (!tunables || setenv(variable.c_str(), tunables->c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Not started again: the programs this one starts get the environment it was given.
    if (current)
        setenv(variable.c_str(), current, 1);
    else
        unsetenv(variable.c_str());
#else
    (void)argv;
#endif
}

} // namespace qfo
