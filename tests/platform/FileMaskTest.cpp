#include "platform/FileMask.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

TEST(FileMask, MatchesLikeFileMasks) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    const Case cases[] = {
        {"ex240305.log", "*", true},
        {"", "*", true},
        {"ex240305.log", "*.log", true},
        {"EX240305.LOG", "ex*.log", true},
        {"ex240305.log.gz", "*.log", false},
        {"ex240305.log", "ex??????.log", true},
        {"ex2403.log", "ex??????.log", false},
        {"a.log", "[abc].log", true},
        {"d.log", "[a-c].log", false},
        {"d.log", "[!a-c].log", true},
        {"B.log", "[a-c].log", true},
        {"a.log", "[a.log", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
        {"W3SVC1", "W3SVC1", true},
        {"x", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
    }
}

} // namespace
} // namespace qfo
