#include "platform/DownloadProgress.h"

#include "RecordingServices.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

TEST(DownloadProgress, FormatsTheDownloadText) {
    struct Case {
        std::int64_t count, max, elapsed;
        const char* text;
    };
    const Case cases[] = {
        {524288, 2097152, 3, "Downloading file: ex100101.log (512 / 2048 KB; 170.67 KB/s)"},
        {524288, 0, 3, "Downloading file: ex100101.log (512 KB; 170.67 KB/s)"},
        {524288, 2097152, 1, "Downloading file: ex100101.log (512 / 2048 KB; 0.00 KB/s)"},
        {1023, 1023, 0, "Downloading file: ex100101.log (0 / 0 KB; 0.00 KB/s)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadProgressText("ex100101.log", c.count, c.max, c.elapsed), c.text);
    }
}

TEST(DownloadProgress, ShowsOneFileFromBeginToEnd) {
    test::TRecordingSink sink;
    {
        TDownloadProgress progress(sink);
        EXPECT_FALSE(progress.Work(0)) << "before the transfer begins only events are processed";
        EXPECT_EQ(sink.EventRounds, 1);
        progress.Begin("a.log", 4096);
        EXPECT_FALSE(progress.Work(2048));
        EXPECT_EQ(sink.LastPosition, 2048);
    }
    const std::vector<std::string> expected = {"begin Downloading file: a.log max=4096",
                                               "report Downloading file: a.log (2 / 4 KB; 0.00 KB/s)", "end"};
    EXPECT_EQ(sink.Calls, expected);
}

TEST(DownloadProgress, ReturnsTheCancelRequest) {
    test::TRecordingSink sink;
    TDownloadProgress progress(sink);
    progress.Begin("a.log", 0);
    sink.RequestCancel();
    EXPECT_TRUE(progress.Work(1));
}

} // namespace
} // namespace qfo
