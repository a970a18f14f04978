/*
 * Tests two mail paths of the main window against a fake mail client: recommending the program,
 * and sending parse problems to support. WithClient runs a command with a client that accepts, one
 * that exits with a failure code, or no client on PATH. It returns the arguments the client
 * received. On failure or absence the program falls back to a mailto link opened through the
 * shell. The parse-problem path also copies the body to the clipboard and tells the user.
 */
#include "ui/services/MakerMail.h"

#include "loading/parsing/ParseErrorList.h"
#include "support/FakeMailClient.h"
#include "ui/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>

namespace qfo::test {
namespace {

using TArguments = std::vector<std::string>;

// How the mail client answers: it takes the mail, it fails, or there is none on PATH.
enum class TClient { Takes, Fails, Missing };

class MakerMailTest : public TWindowFixture {
protected:
    // Runs the command with the mail client of the case; returns the arguments the client got.
    TArguments WithClient(TClient kind, const std::function<void()>& command) {
        if (kind == TClient::Missing) {
            // PATH points at the test home for the command's duration only, so no mail client can
            // be found there.
            ScopedEnvironment noPath("PATH", home.Path().string());
            command();
            return {};
        }
        // Exit code 0 makes the client take the mail, and 4 makes the send count as failed.
        TFakeMailClient client(kind == TClient::Takes ? 0 : 4);
        command();
        return client.Arguments();
    }
};

TEST_F(MakerMailTest, RecommendingWritesTheMailOrOpensItAsALink) {
    CreateWindow();
    const std::string body = "I have found an interactive web log analyzer.\r\nQuarry Fen Orbit\r\n"
                             "https://www.marrowby.example/quarry-fen-orbit/?fr\r\n";
    // The link carries the same body with each CR LF written as %0D%0A.
    const std::string link = "mailto:?subject=QuarryFenOrbit&body=I have found an interactive web log "
                             "analyzer.%0D%0AQuarry Fen Orbit%0D%0A"
                             "https://www.marrowby.example/quarry-fen-orbit/?fr%0D%0A";
    const struct {
        TClient client;
        TArguments arguments;
        std::vector<std::string> opened;
    } cases[] = {
        {TClient::Takes, {"--utf8", "--subject", "Quarry Fen Orbit", "--body", body}, {}},
        {TClient::Fails, {"--utf8", "--subject", "Quarry Fen Orbit", "--body", body}, {link}},
        {TClient::Missing, {}, {link}},
    };
    for (const auto& c : cases) {
        shell.Opened.clear();
        // The failing client still receives the full arguments before the link is opened.
        EXPECT_EQ(WithClient(c.client, [this] { window->Action(TMainAction::Recommend)->trigger(); }),
                  c.arguments);
        EXPECT_EQ(shell.Opened, c.opened);
        EXPECT_TRUE(prompter.Messages.empty());
        // No busy cursor may be left behind on any path.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(MakerMailTest, ParseProblemsGoToSupportOrToTheClipboardAndALink) {
    CreateWindow();
    TParseErrorList problems;
    problems.AddError("Bad date", "1.2.3.4 - - [xx]");
    const std::string body = ParseProblemsMailBody(problems);
    const std::string message =
        "Error while sending e-mail. Content copied to clipboard - please paste it to message body.";
    // The support link carries only a subject; the body goes through the clipboard and the message
    // instead.
    const std::string link = "mailto:support@marrowby.example?subject=QFO%20parsing%20problems";
    const struct {
        TClient client;
        bool sent;
    } cases[] = {{TClient::Takes, true}, {TClient::Fails, false}, {TClient::Missing, false}};
    for (const auto& c : cases) {
        shell.Opened.clear();
        prompter.Messages.clear();
        // A known clipboard value shows whether the body was copied over it.
        QGuiApplication::clipboard()->setText("before");
        const TArguments arguments = WithClient(c.client, [&] {
            window->ShowParseProblems(problems);
            auto* dialog = window->findChild<QDialog*>("ParseProblemsWindow");
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QPushButton*>("btnSend")->click();
            EXPECT_FALSE(dialog->isVisible());
            // The dialog is deleted so that the next case's findChild finds the new one.
            delete dialog;
        });
        // Without a client there are no arguments to compare.
        if (c.client != TClient::Missing) {
            EXPECT_EQ(arguments, (TArguments{"--utf8", "--subject", "QFO parsing problems", "--body", body,
                                             "support@marrowby.example"}));
        }
        EXPECT_EQ(prompter.Messages, c.sent ? std::vector<std::string>{} : std::vector<std::string>{message});
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.sent ? "before" : body);
        EXPECT_EQ(shell.Opened, c.sent ? std::vector<std::string>{} : std::vector<std::string>{link});
    }
}

} // namespace
} // namespace qfo::test
