/*
 * Tests the error window and the crash reporter that shows it. The error-window tests build the
 * window directly from a report, a memory of the last report sent and whether sending is possible.
 * They then drive its address field, anonymity box, details toggle and copy link. The reporter
 * tests give TCrashReporter a scripted prompter, a recording shell, a window callback and a
 * sender. The callback records what it was shown and answers from the fixture, and the sender
 * records or throws. Raise throws a value and lets the reporter handle it as the current
 * exception.
 */
#include "ui/services/CrashReporter.h"

#include "model/RegistryCenter.h"
#include "ui/ScriptedServices.h"
#include "ui/TestApplication.h"
#include "ui/dialogs/ErrorWindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <stdexcept>

namespace qfo {
namespace {

using namespace test;

TEST(ErrorWindow, AnAddressIsPlausibleWithANameBeforeTheAtAndADotAfterIt) {
    const std::pair<const char*, bool> cases[] = {
        {"ann@example.org", true}, {"ann@example", false},     {"ann@example.org.", false},
        {"@example.org", false},   {"ann.example.org", false}, {"", false},
        {"a@b.c", true},           {"a.b@c", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TfrmErrorWindow::IsPlausibleEMail(text), expected) << text;
}

class ErrorWindowTest : public testing::Test {
protected:
    template <class T>
    T* Child(TfrmErrorWindow& window, const char* name) {
        T* child = window.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QApplication& application = TestApplication();
    TErrorReport report{"Division by zero", "Error: Division by zero\nBacktrace", {}, {}, false};
};

TEST_F(ErrorWindowTest, SendingNeedsAnAddressOrAnonymity) {
    // The memory carries the last report's address and notes, and the last argument allows
    // sending.
    TfrmErrorWindow window(report, {"last@example.org", "notes"}, true);
    auto* send = Child<QPushButton>(window, "Button2");
    auto* address = Child<QLineEdit>(window, "Edit1");
    auto* anonymous = Child<QCheckBox>(window, "CheckBox1");
    EXPECT_EQ(window.windowTitle(), "Quarry Fen Orbit Error");
    EXPECT_EQ(Child<QLabel>(window, "Label2")->text(), "Division by zero");
    EXPECT_EQ(address->text(), "last@example.org");                   // the address of the last report sent
    EXPECT_FALSE(Child<QCheckBox>(window, "CheckBox2")->isChecked()); // no screenshot unless asked
    EXPECT_TRUE(send->isEnabled());

    // An address with no dot after the at sign disables sending until anonymity is chosen.
    address->setText("ann@example");
    EXPECT_FALSE(send->isEnabled());
    anonymous->setChecked(true);
    EXPECT_TRUE(send->isEnabled());
    // Anonymity also disables the address field, and Report() then drops the address.
    EXPECT_FALSE(address->isEnabled());
    Child<QPlainTextEdit>(window, "Memo1")->setPlainText("clicked Refresh");
    const TErrorReport chosen = window.Report();
    EXPECT_EQ(chosen.EMail, ""); // anonymous: the address is not kept
    EXPECT_EQ(chosen.Steps, "clicked Refresh");
    // Leaving anonymity brings the implausible address back into force, so sending is off again
    // until it is corrected.
    anonymous->setChecked(false);
    EXPECT_FALSE(send->isEnabled());
    address->setText("ann@example.org");
    EXPECT_TRUE(send->isEnabled());
}

TEST_F(ErrorWindowTest, WithoutAReportAddressTheReportCanOnlyBeCopied) {
    // Without a report address sending stays off even for an anonymous report, and the copy link
    // is the only way to pass the report on.
    TfrmErrorWindow window(report, {}, false);
    Child<QCheckBox>(window, "CheckBox1")->setChecked(true);
    EXPECT_FALSE(Child<QPushButton>(window, "Button2")->isEnabled());
    auto* copy = Child<QLabel>(window, "Label9");
    // The label's link is activated through its signal, the same as clicking it. The link copies
    // the full report text.
    emit copy->linkActivated("copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), report.Text);
}

TEST_F(ErrorWindowTest, DetailsShowAndHide) {
    TfrmErrorWindow window(report, {}, true);
    // The window is shown so that isVisible reflects the panel's own state.
    window.show();
    auto* panel = Child<QWidget>(window, "Panel1");
    EXPECT_FALSE(panel->isVisible());
    window.ToggleDetails();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(Child<QPushButton>(window, "Button3")->text(), "&Details <<");
    EXPECT_EQ(Child<QPlainTextEdit>(window, "Memo2")->toPlainText().toStdString(), report.Text);
    window.ToggleDetails();
    EXPECT_FALSE(panel->isVisible());
}

// The reporter with a scripted error window and a recording sender.
class CrashReporterTest : public testing::Test {
protected:
    // CrashReportURL lives in the shared registry, so it is cleared after each test.
    ~CrashReporterTest() override { SetReportAddress(""); }
    static void SetReportAddress(const std::string& url) {
        GetRegistryCenter().Values().SetValue("CrashReportURL", url);
    }
    template <class E>
    void Raise(const E& error) {
        try {
            throw error;
        } catch (...) {
            reporter.HandleCurrentException(nullptr);
        }
    }

    QApplication& application = TestApplication();
    TScriptedPrompter prompter;
    TRecordingShell shell;
    struct Shown {
        TErrorReport Report;
        TErrorReportMemory Memory;
        bool CanSend;
    };
    std::vector<Shown> shown;
    // What the user does in the window: nullopt is "Don't Send".
    std::optional<std::pair<std::string, std::string>> answer;
    std::vector<std::pair<std::string, TFormFields>> sent;
    bool sendFails = false;
    // The window callback records its arguments. With an answer set, it returns a copy of the
    // report carrying the answer's address and notes; without one, nullopt stands for Don't Send.
    TCrashReporter reporter{prompter, shell,
                            [this](const TErrorReport& report, const TErrorReportMemory& memory,
                                   bool canSend) -> std::optional<TErrorReport> {
                                shown.push_back({report, memory, canSend});
                                if (!answer)
                                    return std::nullopt;
                                TErrorReport chosen = report;
                                chosen.EMail = answer->first;
                                chosen.Steps = answer->second;
                                return chosen;
                            },
                            [this](const std::string& url, const TFormFields& fields) {
                                if (sendFails)
                                    throw std::runtime_error("Cannot open URL");
                                sent.emplace_back(url, fields);
                            }};
};

TEST_F(CrashReporterTest, RunningOutOfMemoryOffersTheArticle) {
    // No to the first out-of-memory question and yes to the second, so the article is opened
    // exactly once.
    prompter.YesNo = {false, true};
    Raise(std::bad_alloc());
    Raise(std::bad_alloc());
    ASSERT_EQ(prompter.Questions.size(), 2u);
    EXPECT_EQ(prompter.Questions[0], OutOfMemoryMessage);
    ASSERT_EQ(shell.Opened.size(), 1u);
    EXPECT_NE(shell.Opened[0].find("outofmem"), std::string::npos);
    // Running out of memory is handled by the question alone, never by the error window.
    EXPECT_TRUE(shown.empty());
}

TEST_F(CrashReporterTest, AnErrorShowsTheWindowAndSendsNothingWithoutConsent) {
    SetReportAddress("https://reports.example/bugs");
    Raise(std::out_of_range("index 7 out of range"));
    // An int is reported as well; its text names the exception as "<Unknown>".
    Raise(42);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Report.Message, "index 7 out of range");
    EXPECT_NE(shown[0].Report.Text.find("std::out_of_range"), std::string::npos) << shown[0].Report.Text;
    EXPECT_NE(shown[0].Report.Text.find("Caught in the event loop at:"), std::string::npos);
    // Sending is offered because an https report address is set.
    EXPECT_TRUE(shown[0].CanSend);
    EXPECT_NE(shown[1].Report.Text.find("<Unknown>"), std::string::npos) << shown[1].Report.Text;
    // No answer was given, so nothing is sent.
    EXPECT_TRUE(sent.empty());
}

TEST_F(CrashReporterTest, ASentReportCarriesTheNotesAndIsRememberedForTheNext) {
    SetReportAddress("https://reports.example/bugs");
    // The first report is sent with an answer, and the second is declined after the answer is
    // reset.
    answer = {{"ann@example.org", "clicked Refresh"}};
    Raise(std::runtime_error("first"));
    answer.reset();
    Raise(std::runtime_error("second"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "https://reports.example/bugs");
    const TFormFields& fields = sent[0].second;
    // The address and the notes share the steps_to_reproduce field, joined by a carriage return.
    EXPECT_NE(std::find(fields.begin(), fields.end(),
                        std::pair<std::string, std::string>{"steps_to_reproduce",
                                                            "ann@example.org\rclicked Refresh"}),
              fields.end());
    ASSERT_EQ(shown.size(), 2u);
    // The second window is prefilled from what the first report sent.
    EXPECT_EQ(shown[1].Memory.ReportEMail, "ann@example.org");
    EXPECT_EQ(shown[1].Memory.ReportSteps, "clicked Refresh");
}

TEST_F(CrashReporterTest, ReportsGoOnlyToAnHttpsAddress) {
    answer = {{"", "notes"}};
    // Neither an empty address nor a plain http one lets the window offer sending.
    for (const char* url : {"", "http://reports.example/bugs"}) {
        SetReportAddress(url);
        Raise(std::runtime_error("boom"));
        EXPECT_FALSE(shown.back().CanSend) << url;
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(CrashReporterTest, AFailedSendingIsToldAndNothingEscapes) {
    SetReportAddress("https://reports.example/bugs");
    answer = {{"", ""}};
    sendFails = true;
    // The sender's exception is caught inside the reporter and turned into a message, so Raise
    // returns normally.
    EXPECT_NO_THROW(Raise(std::runtime_error("boom")));
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_NE(prompter.Messages[0].find("could not be sent"), std::string::npos);
}

} // namespace
} // namespace qfo
