// Feeds arbitrary bytes to the readers of what servers send: the update-information page, a version text
// and an FTP folder listing. They must read or raise std::runtime_error, never crash or hang. The first byte
// picks the reader.
#include "platform/FtpListing.h"
#include "platform/UpdateInfo.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        try {
            const qfo::TUpdateInfo info = qfo::ParseUpdateInfo(input, "Quarry Fen Orbit");
            qfo::IsNewerVersion(info, "1.2.3.4");
        } catch (const std::runtime_error&) {
        }
        break;
    case 1:
        qfo::ParseVersion(input);
        break;
    default:
        // 2026-12-15, so that listings without a year fall on either side of it.
        qfo::ParseFtpListing(input, 46371.5);
        break;
    }
    return 0;
}
