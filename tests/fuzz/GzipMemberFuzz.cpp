// Feeds arbitrary bytes to the gzip member reader: it must end or raise std::runtime_error, never crash or
// hang. The first byte picks how the input is cut into pieces.
#include "loading/reading/GzipDecompress.h"
#include "support/MemorySource.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t chunk = data[0] % 64 + 1;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    qfo::test::TMemorySource source(input, chunk);
    qfo::TGzipMemberReader reader(source);
    char block[4096];
    std::size_t total = 0;
    try {
        while (const std::size_t got = reader.Read(block, sizeof block)) {
            total += got;
            if (total > (64u << 20)) {
                break;
            }
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
