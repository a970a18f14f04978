#include "platform/UpdateInfo.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace qfo {
namespace {

const std::string Hash = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

std::string Page(const std::string& lines) {
    return "mxProduct=Quarry Fen Orbit\nmxVersion=3.5.0.738\nmxDownload=https://host/dl/setup-3.5.run\n"
           "mxSHA256=" +
           Hash + "\n" + lines;
}

TEST(UpdateInfoTest, VersionsAreFourNumbersComparedAsNumbers) {
    EXPECT_EQ(ParseVersion("3.5.0.738"), (TVersionNumbers{3, 5, 0, 738}));
    EXPECT_EQ(ParseVersion("2.1"), (TVersionNumbers{2, 1, 0, 0}));
    for (const char* wrong : {"", "1..2", "1.2.3.4.5", "a.b", "1.2.", " 1.2", "1.-2", "1234567890"}) {
        EXPECT_FALSE(ParseVersion(wrong)) << wrong;
    }
    struct Case {
        const char *offered, *running;
        bool newer;
    };
    const Case cases[] = {
        {"1.0.0.1", "1.0.0.0", true},  {"1.0.0.0", "1.0.0.0", false}, {"1.0", "1.0.0.0", false},
        {"0.9.9.9", "1.0.0.0", false}, {"1.10.0.0", "1.9.0.0", true}, {"2", "1.99.99.99", true},
        {"junk", "1.0.0.0", false},
    };
    for (const auto& c : cases) {
        TUpdateInfo info;
        info.Version = c.offered;
        EXPECT_EQ(IsNewerVersion(info, c.running), c.newer) << c.offered << " over " << c.running;
    }
}

TEST(UpdateInfoTest, ReadsAPageOfKeyValueLines) {
    const TUpdateInfo info =
        ParseUpdateInfo("# the newest release\r\n\r\n mxProduct = Quarry Fen Orbit \r\n"
                        "mxVersion=4.0.1.12\r\nmxDate=2026-11-30\r\nmxAuthor=Marrowby\r\n"
                        "mxDownload=https://host/get?file=x\r\nmxClientSideName=qfo-4.run\r\n"
                        "mxSHA256=" +
                            std::string(64, 'A') + "\r\n",
                        "Quarry Fen Orbit");
    EXPECT_EQ(info.Version, "4.0.1.12");
    TDateTime date = 0;
    ASSERT_TRUE(TryEncodeDate(2026, 11, 30, date));
    EXPECT_EQ(info.Date, date);
    EXPECT_EQ(info.Download, "https://host/get?file=x");
    EXPECT_EQ(info.ClientSideName, "qfo-4.run");
    EXPECT_EQ(info.Sha256, std::string(64, 'a'));
}

TEST(UpdateInfoTest, TheFileNameDefaultsToTheAddressesLastPart) {
    struct Case {
        const char *download, *name;
    };
    const Case cases[] = {
        {"https://host/dl/setup-3.5.run", "setup-3.5.run"},
        {"https://host/dl/setup.run?mirror=2#top", "setup.run"},
        {"https://host/dl/", ""},
    };
    for (const auto& c : cases) {
        const TUpdateInfo info = ParseUpdateInfo(
            "mxProduct=P\nmxVersion=1\nmxDownload=" + std::string(c.download) + "\nmxSHA256=" + Hash, "P");
        EXPECT_EQ(info.ClientSideName, c.name) << c.download;
        EXPECT_EQ(info.Date, 0.0);
    }
}

TEST(UpdateInfoTest, RefusesWhatIsNoUpdatePageOfTheProduct) {
    const std::string cases[] = {
        "<html><body>Not found</body></html>",
        "",
        Page("mxProduct=Another Analyzer\n"),
        Page("mxVersion=\n"),
        Page("mxVersion=3.5 beta\n"),
        Page("mxDownload=http://host/setup.run\n"),
        Page("mxDownload=\n"),
        Page("mxSHA256=1234\n"),
        Page("mxSHA256=" + std::string(64, 'g') + "\n"),
        Page("mxDate=30.11.2026\n"),
        Page("mxDate=2026-02-30\n"),
        Page("a line without a key\n"),
    };
    ASSERT_NO_THROW(ParseUpdateInfo(Page(""), "Quarry Fen Orbit"));
    for (const auto& page : cases) {
        try {
            ParseUpdateInfo(page, "Quarry Fen Orbit");
            ADD_FAILURE() << "accepted: " << page;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "The update information is not valid");
        }
    }
}

TEST(UpdateInfoTest, TheAddressAsksWithTheRunningVersion) {
    EXPECT_EQ(UpdateInfoAddress("https://host/update.php?product=qfo", "3.5.0.738"),
              "https://host/update.php?product=qfo&ver=3.5.0.738");
    EXPECT_EQ(UpdateInfoAddress("https://host/update.txt", "1.0.0.0"), "https://host/update.txt?ver=1.0.0.0");
}

} // namespace
} // namespace qfo
