/*
 * Exercises the update-check dialog and the main window's start timer against a scripted update
 * checker. The checker serves an offer, page and download errors, progress steps and hold flags.
 * Each test sets the checker and opens the dialog, silent or not. It then reads labels, the close
 * button, the dialog result, the prompter's questions and messages, the shell's opened paths and
 * the LastAutoCheck setting. The prompter answers yes/no questions in the order they are queued in
 * YesNo. The registry values are shared, so the fixtures reset LastAutoCheck to zero on entry and
 * on exit.
 */
#include "ui/services/CheckUpdates.h"

#include "model/RegistryCenter.h"
#include "platform/DateTime.h"
#include "support/LocaleScope.h"
#include "support/StateWait.h"
#include "ui/DialogFixture.h"
#include "ui/services/ProgramVersion.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cmath>

namespace qfo::test {
namespace {

const char* const DownloadQuestion =
    "A new version is available for download at our web site.\n\nDo you want to download it now?";
const char* const AbortQuestion = "Are you sure you want to abort downloading?";
const char* const WebError = "Error accessing data from the web!";

// Only the version and the file name vary. The download address is built from the name, and the
// checksum is always 64 copies of one letter. Checksum failures in these tests come from the
// checker's DownloadError, not from this value.
TUpdateInfo Offer(const std::string& version, const std::string& name = "setup.run") {
    TUpdateInfo info;
    info.Product = "Quarry Fen Orbit";
    info.Version = version;
    info.Download = "https://host/" + name;
    info.ClientSideName = name;
    info.Sha256 = std::string(64, 'a');
    return info;
}

// All settings read and written here go through the shared registry center, so values set by one
// test persist until reset.
TKeyValues& Settings() {
    return GetRegistryCenter().Values();
}

class CheckUpdatesTest : public TDialogFixture {
protected:
    CheckUpdatesTest() {
        services.UpdateChecker = &checker;
        Settings().SetValue("LastAutoCheck", 0.0);
    }
    ~CheckUpdatesTest() override { Settings().SetValue("LastAutoCheck", 0.0); }

    // The silent flag picks the automatic mode. The tests expect that mode to close on its own,
    // with no message, when there is nothing new or the check fails.
    TfrmCheckUpdates& Open(bool silent) {
        dialog = std::make_unique<TfrmCheckUpdates>(nullptr, services, checker, silent);
        dialog->show();
        return *dialog;
    }
    // Waits until the dialog has closed; false when it stays open.
    bool Closes() {
        return QTest::qWaitFor([this] { return !dialog->isVisible(); }, StateWaitMilliseconds);
    }
    QString Text(const char* label) const { return Child<QLabel>(*dialog, label).text(); }
    QString Button() const { return Child<QPushButton>(*dialog, "CloseBtn").text(); }
    // The download is saved under home/common/Update. The tests expect this folder to exist only
    // after a successful download.
    std::filesystem::path UpdateFolder() const { return std::filesystem::path(home / "common") / "Update"; }

    TLocaleScope locale;
    TScriptedUpdateChecker checker;
    std::unique_ptr<TfrmCheckUpdates> dialog;
};

TEST_F(CheckUpdatesTest, TheLatestVersionIsSaidOnlyWhenAsked) {
    // Offering the running version leaves nothing new to download.
    checker.Offer = Offer(GetVersionText());
    Open(false);
    EXPECT_EQ(Text("StatusLabel"), "Checking...");
    EXPECT_EQ(Text("CurrentVersionLabel").toStdString(), "Current version: " + GetVersionText());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Child<QLabel>(*dialog, "NewVersionLabel").isVisible(); },
                                StateWaitMilliseconds));
    EXPECT_EQ(Text("NewVersionLabel"), "You have the latest version");
    EXPECT_EQ(Button(), "&Close");
    EXPECT_TRUE(dialog->isVisible());
    // The page is asked about the running version.
    const std::string address = VarToStr(Settings().GetValue("UpdateInfoURL"));
    EXPECT_EQ(address.rfind("https://", 0), 0u);
    // The page is asked with the running version appended as the ver query parameter.
    EXPECT_EQ(checker.Address, address + "?ver=" + GetVersionText());
    EXPECT_TRUE(prompter.Messages.empty());
    EXPECT_TRUE(prompter.Questions.empty());
}

TEST_F(CheckUpdatesTest, FailuresAndNoUpdateCountAsTheDaysCheck) {
    struct Case {
        const char* what;
        bool silent;
        std::optional<std::string> pageError;
        bool closes;
        std::vector<std::string> messages;
    };
    // Each case gives the mode, any page error, whether the dialog closes and the messages
    // expected. Only the asked mode with an unreadable page shows the error, joined to its detail
    // by a blank line.
    const Case cases[] = {
        {"silent, no update", true, std::nullopt, true, {}},
        {"silent, page unreadable", true, "Could not resolve host", true, {}},
        {"asked, page unreadable",
         false,
         "Could not resolve host",
         false,
         {std::string(WebError) + "\n\nCould not resolve host"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting and the messages are reset per case, since the fixture resets them only once
        // per test.
        Settings().SetValue("LastAutoCheck", 0.0);
        prompter.Messages.clear();
        checker.Offer = Offer(GetVersionText());
        checker.PageError = c.pageError;
        // before, and the Now() read after the dialog is done, bracket the time saved as
        // LastAutoCheck. So even a failed check or no update counts as the day's check.
        const double before = Now();
        Open(c.silent);
        if (c.closes) {
            ASSERT_TRUE(Closes());
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
        } else {
            ASSERT_TRUE(
                QTest::qWaitFor([this] { return !prompter.Messages.empty(); }, StateWaitMilliseconds));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(Text("StatusLabel"), WebError);
            EXPECT_EQ(Button(), "&Close");
        }
        EXPECT_EQ(prompter.Messages, c.messages);
        EXPECT_TRUE(prompter.Questions.empty());
        const double checked = VarToFloat(Settings().GetValue("LastAutoCheck"));
        EXPECT_GE(checked, before);
        EXPECT_LE(checked, Now());
    }
}

TEST_F(CheckUpdatesTest, AnAnswerAfterClosingAsksNothing) {
    checker.Offer = Offer("99.0.0.0");
    // HoldPage keeps the page answer back until it is released, so the dialog can be closed while
    // the check is still under way.
    checker.HoldPage = true;
    Open(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return checker.PageAsked.load(); }, StateWaitMilliseconds));
    Child<QPushButton>(*dialog, "CloseBtn").click();
    EXPECT_FALSE(dialog->isVisible());
    checker.HoldPage = false;
    // Gives the held answer time to arrive after closing. The answer offers a newer version, yet
    // it must raise no question and no message.
    QTest::qWait(100);
    dialog.reset();
    EXPECT_TRUE(prompter.Questions.empty());
    EXPECT_TRUE(prompter.Messages.empty());
}

TEST_F(CheckUpdatesTest, ClosingBeforeTheCheckBeginsReadsNothing) {
    Open(false);
    Child<QPushButton>(*dialog, "CloseBtn").click();
    // Waits long enough that a started check would have asked for the page. LastAutoCheck staying
    // 0 shows no check was counted either.
    QTest::qWait(700);
    EXPECT_FALSE(checker.PageAsked);
    EXPECT_EQ(VarToFloat(Settings().GetValue("LastAutoCheck")), 0.0);
}

TEST_F(CheckUpdatesTest, ANewVersionIsDownloadedIntoTheUpdateFolderAndNeverRun) {
    checker.Offer = Offer("99.0.0.0");
    ASSERT_TRUE(TryEncodeDate(2026, 12, 1, checker.Offer.Date));
    // Yes to the download question, and yes to the second question, which names the path of the
    // saved file.
    prompter.YesNo = {true, true};
    Open(true);
    ASSERT_TRUE(Closes());
    // The new-version label carries the offered version and its date, formatted as a short date in
    // the current locale.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Text("NewVersionLabel").toStdString(),
              "New version: 99.0.0.0 (" + Locale().FormatShortDate(checker.Offer.Date) + ")");
    ASSERT_EQ(prompter.Questions.size(), 2u);
    EXPECT_EQ(prompter.Questions[0], DownloadQuestion);
    EXPECT_NE(prompter.Questions[1].find((UpdateFolder() / "setup.run").string()), std::string::npos)
        << prompter.Questions[1];
    EXPECT_TRUE(std::filesystem::is_regular_file(UpdateFolder() / "setup.run"));
    // Only the folder is opened through the shell; the downloaded file itself is not opened.
    EXPECT_EQ(shell.Opened, std::vector<std::string>{UpdateFolder().string()});
    EXPECT_TRUE(prompter.Messages.empty());
}

TEST_F(CheckUpdatesTest, DecliningOrFailingDownloadsLeaveNothing) {
    struct Case {
        const char* what;
        bool silent;
        bool download;
        std::string name;
        std::optional<std::string> downloadError;
        std::vector<std::string> messages;
    };
    const std::string mismatch = "The downloaded file does not match the checksum of the update page";
    const Case cases[] = {
        {"declined", false, false, "setup.run", std::nullopt, {}},
        {"checksum wrong", false, true, "setup.run", mismatch, {std::string(WebError) + "\n\n" + mismatch}},
        {"checksum wrong, silent", true, true, "setup.run", mismatch, {}},
        {"no usable name",
         false,
         true,
         "..",
         std::nullopt,
         {std::string(WebError) + "\n\nThe update information names no valid file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.Messages.clear();
        prompter.Questions.clear();
        // Only one answer is queued, because the download question is the only question asked in
        // every case.
        prompter.YesNo = {c.download};
        checker.Offer = Offer("99.0.0.0", c.name);
        checker.DownloadError = c.downloadError;
        Open(c.silent);
        // Cases that expect no message close themselves Rejected. The others stay open until their
        // message has been shown.
        if (c.messages.empty()) {
            ASSERT_TRUE(Closes());
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
        } else {
            ASSERT_TRUE(
                QTest::qWaitFor([this] { return !prompter.Messages.empty(); }, StateWaitMilliseconds));
        }
        EXPECT_EQ(prompter.Messages, c.messages);
        EXPECT_EQ(prompter.Questions, std::vector<std::string>{DownloadQuestion});
        // No case leaves the update folder behind, whether the download was declined, failed its
        // checksum or had no usable name.
        EXPECT_FALSE(std::filesystem::exists(UpdateFolder()));
        EXPECT_TRUE(shell.Opened.empty());
    }
}

TEST_F(CheckUpdatesTest, AbortingAsksFirstAndNoKeepsTheDownloadGoing) {
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "aborted" : "kept");
        prompter.Questions.clear();
        // Yes to downloading, then the answer to the abort question. The third answer, no, is
        // there for any further question in the kept run.
        prompter.YesNo = {true, abort, false};
        checker.Offer = Offer("99.0.0.0");
        checker.Cancelled = false;
        checker.Hold = true;
        // The label follows only a growing share: the smaller reports that come later change nothing.
        checker.Steps = {{10240, 102400}, {51200, 102400}, {20480, 102400}, {0, 0}};
        Open(false);
        // Progress is read as bytes over 1024. For example, 51200 of 102400 shows "50 / 100 KB"
        // and 50 on the bar, while the later 20480 step is smaller and leaves both as they are.
        // Hold keeps the download from finishing meanwhile.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return dialog->Downloading() && Text("ProgressLabel") == "50 / 100 KB"; },
            StateWaitMilliseconds));
        // The short wait lets the smaller step arrive before the label and bar are read again.
        QTest::qWait(50);
        EXPECT_EQ(Text("ProgressLabel"), "50 / 100 KB");
        EXPECT_EQ(Child<QProgressBar>(*dialog, "ProgressBar1").value(), 50);
        EXPECT_EQ(Text("StatusLabel"), "Downloading...");
        // Closing while downloading asks the abort question instead of closing at once.
        Child<QPushButton>(*dialog, "CloseBtn").click();
        ASSERT_EQ(prompter.Questions.size(), 2u);
        EXPECT_EQ(prompter.Questions[1], AbortQuestion);
        if (abort) {
            ASSERT_TRUE(Closes());
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
            // The dialog is destroyed before Cancelled is read, after a yes has closed it
            // Rejected.
            dialog.reset();
            EXPECT_TRUE(checker.Cancelled);
        } else {
            QTest::qWait(100);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(dialog->Downloading());
            EXPECT_FALSE(checker.Cancelled);
            // After a no the download goes on. Releasing Hold lets it finish, and the dialog then
            // closes Accepted.
            checker.Hold = false;
            ASSERT_TRUE(Closes());
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        }
        EXPECT_TRUE(prompter.Messages.empty());
    }
}

// The main window's start timer: the first start's question, then the silent check once a day.
class StartTimerTest : public TWindowFixture {
protected:
    // The checker offers the running version, so a check that runs asks nothing and only leaves
    // its address and time behind.
    StartTimerTest() {
        services_->UpdateChecker = &checker;
        checker.Offer = Offer(GetVersionText());
    }

    TScriptedUpdateChecker checker;
};

const char* const AutoCheckQuestion =
    "Do you want to turn on auto check for updates option?\n\nSoftware will periodically check our web site "
    "for "
    "the new version of software. Don't forget to allow internet access if you use software firewall!";

TEST_F(StartTimerTest, TheFirstStartAsksThenTheSilentCheckRunsWhenDue) {
    struct Case {
        const char* what;
        bool firstStart;
        bool answer;
        bool autoCheck;
        double daysSinceCheck; // -1: never checked
        bool network;
        bool checked;
    };
    // Only a first start asks the question, and its answer decides AutoCheck. Otherwise a check
    // runs only when AutoCheck is on, the last check is from an earlier day and a checker exists.
    const Case cases[] = {
        {"first start, declined", true, false, true, -1, true, false},
        {"first start, accepted", true, true, false, -1, true, true},
        {"checked today", false, false, true, 0, true, false},
        {"checked yesterday", false, false, true, 1, true, true},
        {"checked long ago, auto check off", false, false, false, 30, true, false},
        {"no network in this run", false, false, true, -1, false, false},
    };
    CreateWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.Questions.clear();
        prompter.YesNo = {c.answer};
        checker.Address.clear();
        // A null checker is the no-network case: no check runs even when one is due.
        services_->UpdateChecker = c.network ? &checker : nullptr;
        // LastAutoCheck counts days, so Now() minus 1 is this time yesterday, and 0 means never
        // checked.
        const double lastCheck = c.daysSinceCheck < 0 ? 0.0 : Now() - c.daysSinceCheck;
        Settings().SetValue("FirstStart", c.firstStart);
        Settings().SetValue("AutoCheck", c.autoCheck);
        Settings().SetValue("LastAutoCheck", lastCheck);
        // The timer handler is called directly, so each case runs once without waiting for the
        // timer.
        window->Timer1Timer();
        EXPECT_EQ(prompter.Questions,
                  c.firstStart ? std::vector<std::string>{AutoCheckQuestion} : std::vector<std::string>{});
        // FirstStart is cleared in every case, whatever the answer.
        EXPECT_FALSE(VarToBool(Settings().GetValue("FirstStart")));
        // On a first start the answer sets AutoCheck; otherwise AutoCheck is left as it was.
        EXPECT_EQ(VarToBool(Settings().GetValue("AutoCheck")), c.firstStart ? c.answer : c.autoCheck);
        EXPECT_EQ(!checker.Address.empty(), c.checked);
        // Whole days are compared. A check moves LastAutoCheck to today, otherwise it keeps the
        // value set above. For example, "checked yesterday" is due and ends on today, while
        // "checked today" is not due and keeps its value.
        const double checkedDay = std::trunc(VarToFloat(Settings().GetValue("LastAutoCheck")));
        EXPECT_EQ(checkedDay, c.checked ? std::trunc(Now()) : std::trunc(lastCheck));
        // The check must leave no modal window open.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(prompter.Messages.empty());
    }
}

TEST_F(StartTimerTest, RunsHalfASecondAfterStartUp) {
    CreateWindow();
    Settings().SetValue("FirstStart", true);
    prompter.YesNo = {false};
    // StartUp does not ask the question itself. It arrives later from the timer, within the wait
    // below.
    window->StartUp({});
    EXPECT_TRUE(prompter.Questions.empty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !prompter.Questions.empty(); }, StateWaitMilliseconds));
    EXPECT_EQ(prompter.Questions, std::vector<std::string>{AutoCheckQuestion});
}

} // namespace
} // namespace qfo::test
