/*
 * Checks that on the print dialog both the Help button, found by its object name, and the F1 key
 * answer with a prompter message that help is missing, while the dialog stays visible.
 */
#include "ui/WindowFixture.h"
#include "ui/output/PrintForm.h"

#include <QPushButton>
#include <QTest>
#include <functional>

namespace qfo::test {
namespace {

class PrintFormHelpTest : public TWindowFixture {};

TEST_F(PrintFormHelpTest, TheHelpButtonAndF1OpenTheHelp) {
    CreateWindow();
    TPrintForm form(*window, *services_, window.get());
    form.show();
    auto* button = form.findChild<QPushButton*>("Button4");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), "&Help");
    // Each way of asking for help, with a label that names it in failure output.
    const struct {
        const char* how;
        std::function<void()> ask;
    } cases[] = {
        {"button", [button] { button->click(); }},
        {"F1", [&form] { QTest::keyClick(&form, Qt::Key_F1); }},
    };
    for (const auto& c : cases) {
        // Cleared on each pass so each case is judged by its own messages alone.
        prompter.Messages.clear();
        c.ask();
        // This version carries no help pages; asking for them says so.
        EXPECT_EQ(prompter.Messages, std::vector<std::string>{"Help is not installed"}) << c.how;
        EXPECT_TRUE(form.isVisible()) << c.how;
    }
}

} // namespace
} // namespace qfo::test
