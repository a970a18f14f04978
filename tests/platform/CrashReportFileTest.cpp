/*
 * Tests InstallCrashHandlers in death tests: a child process installs the handlers, then raises a
 * signal or lets an exception escape a noexcept function, and the parent reads the report file the
 * child left in the shared temporary folder. A last test checks that PostCrashReport refuses any
 * URL that is not https.
 */
#include "platform/CrashReportFile.h"

#include "platform/CrashReportPost.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace qfo {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

[[noreturn]] void ThrowUncaught() noexcept(false) {
    throw std::runtime_error("nobody catches this");
}

// An exception leaving this noexcept function calls std::terminate, which the handler reports
// before the process dies by SIGABRT.
void EndThroughTerminate() noexcept {
    ThrowUncaught();
}

class CrashReportFileTest : public testing::Test {
protected:
    CrashReportFileTest() { // The child must share this folder, so it forks without running the test again.
        GTEST_FLAG_SET(death_test_style, "fast");
    }
    std::string Report() const { return (folder.Path() / "QuarryFenOrbit.elf").string(); }
    test::TTempFolder folder;
};

TEST_F(CrashReportFileTest, AFatalSignalWritesTheSignalAndABacktrace) {
    const std::pair<int, const char*> cases[] = {
        {SIGSEGV, "Segmentation fault (signal 11)"},
        {SIGFPE, "Arithmetic fault (signal 8)"},
        {SIGABRT, "Aborted (signal 6)"},
    };
    // Each case writes to the same report path, and the parent reads it only after that child has
    // died.
    for (const auto& [signal, title] : cases) {
        EXPECT_EXIT(
            {
                InstallCrashHandlers(Report());
                std::raise(signal);
            },
            testing::KilledBySignal(signal), "")
            << title;
        const std::string text = ReadAll(Report());
        EXPECT_NE(text.find(title), std::string::npos) << text;
        EXPECT_NE(text.find("Backtrace:\n"), std::string::npos) << text;
        // More than six newlines requires backtrace lines beyond the title and heading.
        EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 6) << text;
    }
}

TEST_F(CrashReportFileTest, AnUncaughtExceptionWritesItsMessage) {
    EXPECT_EXIT(
        {
            InstallCrashHandlers(Report());
            EndThroughTerminate();
        },
        testing::KilledBySignal(SIGABRT), "");
    const std::string text = ReadAll(Report());
    EXPECT_NE(text.find("Unhandled exception: nobody catches this"), std::string::npos) << text;
    EXPECT_NE(text.find("Backtrace:"), std::string::npos) << text;
}

TEST(PostCrashReport, SendsOnlyOverHttps) {
    // Each of these must raise std::runtime_error, a plain http URL included.
    for (const char* url : {"", "http://127.0.0.1:1/report", "ftp://host/x", "HTTPS-not-a-url"})
        EXPECT_THROW(PostCrashReport(url, {{"summary", "x"}}, {}), std::runtime_error) << url;
}

} // namespace
} // namespace qfo
