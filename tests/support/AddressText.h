#pragma once

#include "model/IPAddress.h"

#include <gtest/gtest.h>
#include <string_view>

namespace qfo::test {

// The address of a text that must be one.
inline TIPAddress Address(std::string_view text) {
    TIPAddress address;
    EXPECT_TRUE(StrToIP(text, address)) << text;
    return address;
}

} // namespace qfo::test
