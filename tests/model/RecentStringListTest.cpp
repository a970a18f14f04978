#include "model/RecentStringList.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

TEST(RecentStringList, AddRecentMovesToTheTopAndKeepsTheCapacity) {
    struct Case {
        std::vector<std::string> before;
        const char* added;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {{"A", "b", "C"}, "B", {"B", "A", "C"}}, // the new spelling replaces the old one
        {{"A", "B", "C"}, "D", {"D", "A", "B"}}, // the oldest goes
        {{"A", "B", "C"}, "c", {"c", "A", "B"}},      {{}, "A", {"A"}},
        {{"A", "A", "B"}, "a", {"a", "A", "B"}},      // only the first equal line goes
        {{"A", "B", "C", "D"}, "E", {"E", "A", "B"}}, // filled past the capacity, then cut
    };
    for (const Case& c : cases) {
        TRecentStringList list(3);
        for (const std::string& line : c.before)
            list.Add(line);
        list.AddRecent(c.added);
        EXPECT_EQ(list.Lines(), c.after) << c.added;
    }
}

TEST(RecentStringList, TwentyEmptyValuesStayTwentyLines) {
    TRecentStringList list(20);
    for (int i = 0; i < 20; ++i)
        list.Add("");
    EXPECT_EQ(list.Count(), 20);
    list.AddRecent("10.0.0.*");
    EXPECT_EQ(list.Count(), 20);
    EXPECT_EQ(list[0], "10.0.0.*");
    EXPECT_EQ(list[19], "");
}

} // namespace
} // namespace qfo
