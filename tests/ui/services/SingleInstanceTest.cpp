/*
 * Tests the single-instance lock directly, then through the real program started as a separate
 * process. TSingleInstance grants a lock file to one holder at a time and frees it when the holder
 * is destroyed. The program tests start QFO_PROGRAM with a project, with none, or with a switch.
 * They check exit codes, the first recent project and the files left in the test home.
 */
#include "ui/services/SingleInstance.h"

#include "support/ProgramProcess.h"
#include "support/TempFolder.h"

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace qfo::test {
namespace {

TEST(SingleInstanceTest, OnlyOneHolderAtATime) {
    TTempFolder folder;
    const std::string lock = folder / "instance.lock";
    auto first = std::make_unique<TSingleInstance>(lock);
    EXPECT_TRUE(first->Acquired());
    // A second holder on the same path fails while the first lives, and succeeds once the first is
    // destroyed.
    EXPECT_FALSE(TSingleInstance(lock).Acquired());
    first.reset();
    EXPECT_TRUE(TSingleInstance(lock).Acquired());
}

// The real program.
class ProgramTest : public ProgramProcessTest {
protected:
    QProcess* Start(const QStringList& arguments) { return StartProgram(QFO_PROGRAM, arguments); }
};

TEST_F(ProgramTest, ASecondStartEndsAtOnceWhileOneRuns) {
    // A one-line access log in the test home, for the project below to read as its only log file
    // set.
    std::ofstream(home / "access.log")
        << "10.0.0.1 - - [10/May/2015:10:00:00 +0000] \"GET / HTTP/1.1\" 200 5\n";
    const std::string project = home / "small.qfo";
    std::ofstream(project) << "LastDays=0\nLogFileFolder[0]=" << home.Folder()
                           << "\nLogFileWildcard[0]=access.log\nNumOfLogFileSets=1\n";
    QProcess* first = Start({QString::fromStdString(project)});
    ASSERT_TRUE(first->waitForStarted(StateWaitMilliseconds));
    // The first holds the lock from its start, and has opened the project once its window waits for events.
    AwaitWindow(*first);
    ASSERT_EQ(first->state(), QProcess::Running) << first->readAllStandardError().toStdString();
    QProcess* second = Start({QString::fromStdString(home / "other.qfo")});
    // The second start ends on its own with exit code 0, and the first keeps running.
    ASSERT_TRUE(second->waitForFinished(StateWaitMilliseconds));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    // terminate asks the first process to quit. The test expects a normal exit with code 0 and the
    // settings written back.
    first->terminate();
    ASSERT_TRUE(first->waitForFinished(StateWaitMilliseconds));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    // The project was opened (it heads the recent projects) and the settings were written back on closing.
    EXPECT_EQ(FirstRecentProject(), project);
}

TEST_F(ProgramTest, WithoutAProjectTheHomeScreenWaitsAndNothingIsOpened) {
    ShowWindowThenTerminate(*Start({}));
    // No example project is created and no recent project is recorded, yet the settings file is
    // written on closing.
    EXPECT_FALSE(std::filesystem::exists(home / "data/Quarry Fen Orbit/Example/Vara.qfo"));
    EXPECT_EQ(FirstRecentProject(), "");
    EXPECT_TRUE(std::filesystem::exists(home / "config/Marrowby Software/Quarry Fen Orbit.conf"));
}

TEST_F(ProgramTest, FirstStartAndUninstallSwitchesShowNoWindow) {
    // Each switch makes the program finish on its own with exit code 0, without being terminated.
    for (const char* argument : {"/firststart", "/U"}) {
        QProcess* process = Start({argument});
        ASSERT_TRUE(process->waitForFinished(StateWaitMilliseconds)) << argument;
        EXPECT_EQ(process->exitCode(), 0) << argument;
    }
}

} // namespace
} // namespace qfo::test
