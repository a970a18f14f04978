#pragma once

#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace qfo::test {

// The time of day `hours` into a calendar day.
inline TDateTime Day(int year, int month, int day, double hours = 0) {
    TDateTime date = 0;
    EXPECT_TRUE(TryEncodeDate(year, month, day, date));
    return date + hours / 24;
}

// The moment of a calendar day and a time of day.
inline TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                    int msec = 0) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDateTime({year, month, day}, {hour, minute, second, msec}, value));
    return value;
}

// A fixed day that tests of ageing take for today (15 March 2023).
inline constexpr TDateTime Today = 45000;

} // namespace qfo::test
