#include "platform/MailClient.h"

#include "support/FakeMailClient.h"

#include <gtest/gtest.h>

namespace qfo::test {
namespace {

using TArguments = std::vector<std::string>;

TEST(MailClientTest, RecipientsGoToTheirClassWithThePrefixRemoved) {
    const TMail mail{"Subject", "Body\r", {"a@x.example", "cc:b@x.example", "BcC:c@x.example"}, {"/t/1.png"}};
    EXPECT_EQ(MailClientArguments(mail),
              (TArguments{"--utf8", "--cc", "b@x.example", "--bcc", "c@x.example", "--subject", "Subject",
                          "--body", "Body\r", "--attach", "/t/1.png", "a@x.example"}));
}

TEST(MailClientTest, ErrorTextsByCode) {
    const std::pair<int, const char*> cases[] = {
        {1, "User cancelled request"}, {11, "Attachment not found"}, {18, "Text too large."},
        {26, "Not supported"},         {7, "Unknown Error Code: 7"}, {27, "Unknown Error Code: 27"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(MailErrorText(code), text) << code;
}

TEST(MailClientTest, AttachmentsWithBlanksAndQuotesArriveWhole) {
    TTempFolder folder;
    const std::string attachment = folder / R"(my "odd" report; $(touch x) 'a'.html)";
    std::ofstream(attachment) << "<p>x</p>";
    TFakeMailClient client;
    ASSERT_EQ(SendMail({"QFO Report: Pages", "Body", {}, {attachment}}), MailSent);
    EXPECT_EQ(client.Arguments(), (TArguments{"--utf8", "--subject", "QFO Report: Pages", "--body", "Body",
                                              "--attach", attachment}));
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
}

TEST(MailClientTest, FailuresGiveTheirCodes) {
    TTempFolder folder;
    {
        TFakeMailClient failing(3);
        EXPECT_EQ(SendMail({"s", "b", {}, {}}), MailFailure);
        EXPECT_TRUE(failing.Ran());
        TFakeMailClient client;
        EXPECT_EQ(SendMail({"s", "b", {}, {folder / "missing.png"}}), MailAttachmentNotFound);
        EXPECT_FALSE(client.Ran());
    }
    ScopedEnvironment noPath("PATH", folder.Path().string());
    EXPECT_EQ(SendMail({"s", "b", {}, {}}), MailUserAbort);
}

} // namespace
} // namespace qfo::test
