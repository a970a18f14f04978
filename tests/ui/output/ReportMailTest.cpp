/*
 * Exercises mailing the current report through a fake mail client that records the command-line
 * arguments it was started with. The report page and its chart are written into a qfo-mail folder
 * under TMPDIR and passed as attachments after a subject and a body. The page's file name comes
 * from the report's or bookmark's caption. A client that fails, or one that cannot be found, ends
 * in a prompter message that names the saved page. Each ScopedEnvironment sets a variable only for
 * its own scope.
 */
#include "ui/output/ReportMail.h"

#include "reports/ReportTree.h"
#include "support/FakeMailClient.h"
#include "ui/WindowFixture.h"

#include <fstream>

namespace qfo::test {
namespace {

class ReportMailTest : public TWindowFixture {};

TEST_F(ReportMailTest, MailsTheReportPageWithItsPictureAndStylesInside) {
    CreateWindow();
    window->OpenProjectFile(WriteProject(SmallLog()));
    ASSERT_TRUE(CurrentModel);
    // The temporary folder's name holds blanks and quotes.
    const std::string temp = home / R"(tmp "a" b)";
    std::filesystem::create_directories(temp);
    // Pointing TMPDIR here makes every attachment path carry the blanks and quotes into the
    // argument list.
    ScopedEnvironment tempDir("TMPDIR", temp);
    TFakeMailClient client;

    window->SelectReport(8, false, false);
    SendReportByEmail(*window, *services_);
    EXPECT_TRUE(prompter.Messages.empty()) << prompter.Messages.front();
    const std::vector<std::string> arguments = client.Arguments();
    const std::string folder = temp + "/qfo-mail/";
    // The order is fixed: options, subject, body ending in a carriage return, then the chart
    // before the page.
    ASSERT_EQ(arguments, (std::vector<std::string>{"--utf8", "--subject", "QFO Report: Pages", "--body",
                                                   "Quarry Fen Orbit report: Pages\r", "--attach",
                                                   folder + "8.png", "--attach", folder + "Pages.html"}));
    const std::string page = ReadFile(folder + "Pages.html");
    // Styles are embedded in the page and no image is linked, so the mailed page stands alone.
    EXPECT_NE(page.find("<style type=\"text/css\"><!--\r\nbody {"), std::string::npos);
    EXPECT_EQ(page.find("stylesheet"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("/page0.html"), std::string::npos);
}

TEST_F(ReportMailTest, ACaptionWithASlashMakesAFileNameAndAFailureSaysWhy) {
    CreateWindow();
    window->OpenProjectFile(WriteProject(SmallLog()));
    ASSERT_TRUE(CurrentModel);
    // With TMPDIR at the home folder, the saved page lands in home/qfo-mail.
    ScopedEnvironment tempDir("TMPDIR", home.Path().string());
    // The report's caption holds a slash, which becomes an underscore in the file name.
    const std::string page = home / "qfo-mail/Status_Errors.html";
    window->SelectReport(37, false, false);
    {
        // A client that ends with exit code 2.
        TFakeMailClient client(2);
        SendReportByEmail(*window, *services_);
        // The client still received the arguments, the last of them being the saved page.
        ASSERT_FALSE(client.Arguments().empty());
        EXPECT_EQ(client.Arguments().back(), page);
    }
    {
        // PATH then holds only the home folder, where no client can be found to start.
        ScopedEnvironment noPath("PATH", home.Path().string());
        SendReportByEmail(*window, *services_);
    }
    // Both failures add one message each, in order, and each points at the page left behind.
    EXPECT_EQ(prompter.Messages, (std::vector<std::string>{
                                     "The mail client failed: xdg-email ended with exit code 2 (a file to "
                                     "attach was not found).\nThe report was saved as " +
                                         page + ".",
                                     "Cannot start the mail client: xdg-email was not found (it comes with "
                                     "xdg-utils).\nThe report was saved as " +
                                         page + "."}));
    EXPECT_TRUE(std::filesystem::exists(page));
}

TEST_F(ReportMailTest, ABookmarkIsMailedUnderItsName) {
    CreateWindow();
    const std::string project = WriteProject(SmallLog());
    std::ofstream(project, std::ios::app) << "NumberOfBookmarks=1\nBookmarkName[0]=Page two\n"
                                          << "BookmarkParams[0]=REPORTTYPE=Files|||VALUE=Pages|||"
                                             "REPORTDESC=Page two|||SHOWONLYFILES=/page2*\n";
    window->OpenProjectFile(project);
    ASSERT_TRUE(CurrentModel);
    ScopedEnvironment tempDir("TMPDIR", home.Path().string());
    TFakeMailClient client;
    window->SelectReport(ReportNodeCount, false, false);
    SendReportByEmail(*window, *services_);
    EXPECT_TRUE(prompter.Messages.empty()) << prompter.Messages.front();
    const std::vector<std::string> arguments = client.Arguments();
    // At least five arguments guard the subject read at index 2 and the page read last.
    ASSERT_GE(arguments.size(), 5U);
    EXPECT_EQ(arguments[2], "QFO Report: Page two");
    EXPECT_EQ(arguments.back(), home / "qfo-mail/Page two.html");
    const std::string page = ReadFile(home / "qfo-mail/Page two.html");
    EXPECT_NE(page.find(R"(<a name="44"></a>Page two</h2>)"), std::string::npos);
    EXPECT_NE(page.find("/page2.html"), std::string::npos);
    EXPECT_EQ(page.find("/page0.html"), std::string::npos);
}

} // namespace
} // namespace qfo::test
