/*
 * Checks the progress text built from byte counts and seconds, and the calls TDownloadProgress
 * makes on a recording sink during one transfer.
 */
#include "loading/fetching/DownloadProgress.h"

#include "loading/RecordingServices.h"
#include "support/LocaleScope.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

// Bytes become whole KB, rounded down: 524,288 is 512 and 1023 is 0. 512 KB over 3 seconds is
// 170.67 KB/s. A zero maximum drops the total, an elapsed time of 1 shows 0.00, and a rate of
// 200,000,000 switches to exponent form. The German locale writes 1,50.
TEST(DownloadProgressText, CountsTotalAndRate) {
    const TLocaleScope locale;
    struct Case {
        std::int64_t count, maximum, elapsed;
        const char* expected;
    };
    const Case cases[] = {
        {524'288, 2'097'152, 3, "Downloading file: ex100101.log (512 / 2048 KB; 170.67 KB/s)"},
        {524'288, 0, 3, "Downloading file: ex100101.log (512 KB; 170.67 KB/s)"},
        {524'288, 2'097'152, 1, "Downloading file: ex100101.log (512 / 2048 KB; 0.00 KB/s)"},
        {1023, 1023, 0, "Downloading file: ex100101.log (0 / 0 KB; 0.00 KB/s)"},
        {5'368'709'120, 10'737'418'240, 2,
         "Downloading file: ex100101.log (5242880 / 10485760 KB; 2621440.00 KB/s)"},
        {409'600'000'000, 0, 2, "Downloading file: ex100101.log (400000000 KB; 2.000000E+008 KB/s)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadProgressText("ex100101.log", c.count, c.maximum, c.elapsed), c.expected) << c.count;

    const TLocaleScope german("de_DE");
    EXPECT_EQ(DownloadProgressText("a.log", 3072, 0, 2), "Downloading file: a.log (3 KB; 1,50 KB/s)");
}

TEST(DownloadProgress, ShowsOneFileFromBeginToEnd) {
    test::TRecordingSink sink;
    {
        TDownloadProgress progress(sink);
        EXPECT_FALSE(progress.HTTPWork(0)) << "before the transfer begins only events are processed";
        EXPECT_EQ(sink.EventRounds, 1);
        EXPECT_TRUE(sink.Calls.empty());
        progress.HTTPWorkBegin("a.log", 4096);
        sink.Seconds = 2;
        EXPECT_FALSE(progress.HTTPWork(2048));
        EXPECT_EQ(sink.LastPosition, 2048);
        EXPECT_EQ(sink.EventRounds, 2);
    }
    const std::vector<std::string> expected = {"begin Downloading file: a.log max=4096",
                                               "report Downloading file: a.log (2 / 4 KB; 1.00 KB/s)", "end"};
    EXPECT_EQ(sink.Calls, expected);
}

// HTTPWork passes the sink's cancel request back as true.
TEST(DownloadProgress, ReturnsTheCancelRequest) {
    test::TRecordingSink sink;
    TDownloadProgress progress(sink);
    progress.HTTPWorkBegin("a.log", 0);
    sink.RequestCancel();
    EXPECT_TRUE(progress.HTTPWork(1));
}

} // namespace
} // namespace qfo
