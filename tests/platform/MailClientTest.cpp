/*
 * Tests how a mail becomes the xdg-email command line, the texts for its error codes, and
 * SendEMail run against a fake mail client that records its arguments and can exit with a chosen
 * code or run a shell command first. Failures are checked by the exact message of the thrown
 * EMailError.
 */
#include "platform/MailClient.h"

#include "support/FakeMailClient.h"

#include <gtest/gtest.h>

namespace qfo::test {
namespace {

using TArguments = std::vector<std::string>;

// A "cc:" or "BcC:" prefix, in any case, moves the address to --cc or --bcc without the prefix;
// plain recipients come last, after the attachments, and the body keeps its carriage return.
TEST(MailClientTest, RecipientsGoToTheirClassWithThePrefixRemoved) {
    const TMail mail{"Subject", "Body\r", {"a@x.example", "cc:b@x.example", "BcC:c@x.example"}, {"/t/1.png"}};
    EXPECT_EQ(MailClientArguments(mail),
              (TArguments{"--utf8", "--cc", "b@x.example", "--bcc", "c@x.example", "--subject", "Subject",
                          "--body", "Body\r", "--attach", "/t/1.png", "a@x.example"}));
}

// Known codes map to fixed texts; any other code, such as 7 or 27, gets "Unknown Error Code: "
// followed by the number.
TEST(MailClientTest, ErrorTextsByCode) {
    const std::pair<int, const char*> cases[] = {
        {1, "User cancelled request"}, {11, "Attachment not found"}, {18, "Text too large."},
        {26, "Not supported"},         {7, "Unknown Error Code: 7"}, {27, "Unknown Error Code: 27"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(MailErrorText(code), text) << code;
}

TEST(MailClientTest, AttachmentsWithBlanksAndQuotesArriveWhole) {
    TTempFolder folder;
    // The name holds blanks, quotes, a semicolon and a $(touch x) command; had it passed through a
    // shell, a file x would appear in the folder, so its absence shows the name arrived as one
    // argument.
    const std::string attachment = folder / R"(my "odd" report; $(touch x) 'a'.html)";
    std::ofstream(attachment) << "<p>x</p>";
    TFakeMailClient client;
    ASSERT_NO_THROW(SendEMail({"QFO Report: Pages", "Body", {}, {attachment}}));
    EXPECT_EQ(client.Arguments(), (TArguments{"--utf8", "--subject", "QFO Report: Pages", "--body", "Body",
                                              "--attach", attachment}));
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
}

// The message of the mail that did not reach the mail client, empty when it did.
std::string SendingError(const TMail& mail) {
    // Only EMailError is caught, so any other exception still fails the calling test.
    try {
        SendEMail(mail);
        return {};
    } catch (const EMailError& error) {
        return error.what();
    }
}

TEST(MailClientTest, EveryFailureSaysWhatWentWrong) {
    TTempFolder folder;
    const struct {
        int exitCode;
        const char* message;
    } failures[] = {
        {1, "The mail client failed: xdg-email ended with exit code 1 (a wrong command line)."},
        {3, "The mail client failed: xdg-email ended with exit code 3 (no mail program is set up on this "
            "desktop)."},
        {4, "The mail client failed: xdg-email ended with exit code 4 (the mail program could not open the "
            "mail)."},
        {9, "The mail client failed: xdg-email ended with exit code 9."},
    };
    // Exit codes 1, 3 and 4 get an explanation in the message; any other code, such as 9, only its
    // number.
    for (const auto& failure : failures) {
        TFakeMailClient failing(failure.exitCode);
        EXPECT_EQ(SendingError({"s", "b", {}, {}}), failure.message);
        EXPECT_TRUE(failing.Ran());
    }
    {
        // The fake's shell kills itself with SIGSEGV, so xdg-email ends by a signal rather than an
        // exit code.
        TFakeMailClient crashing(0, "kill -SEGV $$");
        EXPECT_EQ(SendingError({"s", "b", {}, {}}), "The mail client failed: xdg-email crashed.");
    }
    {
        TFakeMailClient client;
        // A missing attachment is reported before anything is started, so the fake never runs.
        EXPECT_EQ(SendingError({"s", "b", {}, {folder / "missing.png"}}),
                  "Attachment not found: " + folder / "missing.png");
        EXPECT_FALSE(client.Ran());
    }
    // With PATH holding only the empty temporary folder, xdg-email cannot be found.
    ScopedEnvironment noPath("PATH", folder.Path().string());
    EXPECT_EQ(SendingError({"s", "b", {}, {}}),
              "Cannot start the mail client: xdg-email was not found (it comes with xdg-utils).");
}

TEST(MailClientTest, AMailProgramThatHoldsXdgEmailHasTheMail) {
    // xdg-email waits for the mail program it started; what that program ends with comes too late to count.
    TFakeMailClient holding(4, "sleep 5");
    // The fake sleeps 5 seconds before exiting with 4, and with 200 as the second argument
    // SendEMail must return without throwing, because that failure arrives after it has stopped
    // waiting.
    EXPECT_NO_THROW(SendEMail({"s", "b", {}, {}}, 200));
    EXPECT_TRUE(holding.Ran());
}

} // namespace
} // namespace qfo::test
