#include "ui/mainwindow/BusyGuard.h"

#include "ui/TestApplication.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// A widget given back early gets its own former state, the others stay held, and the guard's end does not
// undo what was done to the given-back widget since.
TEST(BusyGuardTest, AWidgetGivenBackEarlyKeepsItsOwnState) {
    TestApplication();
    struct TCase {
        bool EnabledBefore;
        bool DisabledAfterRelease;
        bool EnabledAtEnd;
    };
    const TCase cases[] = {
        {true, false, true},
        {false, false, false},
        {true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.EnabledBefore << c.DisabledAfterRelease);
        QWidget given;
        QWidget held;
        given.setEnabled(c.EnabledBefore);
        bool busy = false;
        {
            TBusyGuard guard({&given, &held}, busy);
            guard.Release(&given);
            EXPECT_EQ(given.isEnabled(), c.EnabledBefore);
            EXPECT_FALSE(held.isEnabled());
            EXPECT_TRUE(busy);
            if (c.DisabledAfterRelease)
                given.setEnabled(false);
        }
        EXPECT_EQ(given.isEnabled(), c.EnabledAtEnd);
        EXPECT_TRUE(held.isEnabled());
        EXPECT_FALSE(busy);
    }
}

} // namespace
} // namespace qfo::test
