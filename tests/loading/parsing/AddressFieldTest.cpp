#include "loading/parsing/AddressField.h"

#include <gtest/gtest.h>
#include <string>

namespace qfo {
namespace {

TEST(AddressField, ReadsAsTheGeneralReaderWhateverFollowsTheField) {
    // Plain dotted quads, read in place, and their near misses, each of which the general reader decides.
    const std::string_view fields[] = {
        "1.2.3.4",
        "83.149.9.216",
        "255.255.255.255",
        "0.0.0.0",
        "001.002.003.004",
        "10.0.0.255",
        "10.0.0.256",
        "256.1.1.1",
        "1.300.1.1",
        "999.1.1.1",
        "1.2.3",
        "1.2.3.4.5",
        "1..2.3",
        ".1.2.3",
        "1.2.3.",
        "0001.2.3.4",
        "1.2.3.4x",
        "1.2.3.4:80",
        "1.2.3.a",
        "1.2 3.4",
        "1.2.3.4.",
        "12.34.56.78.90",
        "::ffff:1.2.3.4",
        "2001:db8::1",
        "host.example.com",
        "-",
        "",
    };
    for (const std::string_view field : fields) {
        TIPAddress expected;
        const bool isAddress = StrToIP(field, expected);
        // The field alone, and at the start of a whole line whose other bytes may be read with it.
        for (const std::string& line :
             {std::string(field), std::string(field) + " - - [17/May/2015:10:05:03"}) {
            TIPAddress address;
            address.SetIPv4(0x09090909);
            EXPECT_EQ(ReadAddressField(std::string_view(line).substr(0, field.size()), line.size(), address),
                      isAddress)
                << line;
            EXPECT_EQ(address, expected) << line;
        }
    }
}

} // namespace
} // namespace qfo
