#pragma once

#include "model/ResolvedDomainList.h"

namespace qfo::test {

// The program's reverse-DNS cache outlives a test: every load adds its clients and every resolving run
// names them. This scope starts with the cache empty and leaves it empty, so no test sees another's names.
class TEmptyResolvedDomains {
public:
    TEmptyResolvedDomains() { Empty(); }
    ~TEmptyResolvedDomains() { Empty(); }
    TEmptyResolvedDomains(const TEmptyResolvedDomains&) = delete;
    TEmptyResolvedDomains& operator=(const TEmptyResolvedDomains&) = delete;

private:
    static void Empty() {
        ResolvedDomains.WaitForSaving();
        ResolvedDomains.LoadFromFile(""); // no such file: no entries
    }
};

} // namespace qfo::test
