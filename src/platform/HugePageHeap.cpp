#include "platform/HugePageHeap.h"

#include <algorithm>
#include <cstdlib> // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__) && defined(__linux__)
#include <unistd.h>
#endif

namespace qfo {
namespace {

constexpr std::string_view TunablesVariable = "GLIBC_TUNABLES";
constexpr std::string_view HugePageSetting = "glibc.malloc.hugetlb";

} // namespace

std::optional<std::string> TunablesWithHugePageHeap(std::string_view tunables) {
    for (std::size_t begin = 0; begin <= tunables.size();) {
        const std::size_t end = std::min(tunables.find(':', begin), tunables.size());
        const std::string_view entry = tunables.substr(begin, end - begin);
        if (entry.substr(0, entry.find('=')) == HugePageSetting)
            return std::nullopt;
        begin = end + 1;
    }
    std::string result(tunables);
    if (!result.empty())
        result += ':';
    result += HugePageSetting;
    result += "=1";
    return result;
}

void RestartWithHugePageHeap(char** argv) {
#if defined(__GLIBC__) && defined(__linux__)
    const std::string variable(TunablesVariable);
    const char* const current = std::getenv(variable.c_str());
    const std::optional<std::string> tunables = TunablesWithHugePageHeap(current ? current : "");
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
