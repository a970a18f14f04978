// Feeds arbitrary bytes to the readers of "domains.dat" and "ip2city.dat": they must keep what they could
// read and never crash, hang or allocate beyond the input. The first byte picks the reader.
#include "../support/RecordingPrompter.h"
#include "model/CountryIPRangeList.h"
#include "model/ResolvedDomainList.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    qfo::test::RecordingPrompter prompter;
    if (data[0] % 2 == 0) {
        qfo::TResolvedDomainList cache;
        cache.LoadFromBytes(input, prompter);
        cache.SaveToBytes();
    } else {
        qfo::IPRangeList.LoadFromBytes(input, "ip2city.dat", prompter);
        qfo::IPRangeList.LookupCity(0x0A000001);
        qfo::IPRangeList.LookupCity(0xFFFFFFFF);
    }
    return 0;
}
