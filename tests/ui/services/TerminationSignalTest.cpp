#include "support/ProgramProcess.h"
#include "support/StateWait.h"

#include <QString>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <utility>

namespace qfo::test {
namespace {

class TerminationSignalTest : public ProgramProcessTest {
protected:
    QProcess* Start(const QStringList& arguments) { return StartProgram(QFO_PROGRAM, arguments); }
};

// A session ending while the program asks something: the question is cancelled and the window closes the
// way the user closes it (its settings written back), rather than the program waiting to be killed.
TEST_F(TerminationSignalTest, EndsTheProgramWhileAMessageBoxIsOpen) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::filesystem::path settings = home.Path() / "config/Marrowby Software/Quarry Fen Orbit.conf";
        std::filesystem::remove(settings);
        // The missing project shows "File not found" from the start, before the main loop runs.
        QProcess* program = Start({QString::fromStdString(home / "missing.qfo")});
        ASSERT_TRUE(program->waitForStarted(StateWaitMilliseconds));
        AwaitWindow(*program);
        ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(program->processId()), signal);
        ASSERT_TRUE(program->waitForFinished(StateWaitMilliseconds));
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0);
        EXPECT_TRUE(std::filesystem::exists(settings));
    }
}

// A program that does not heed a request to end (its main loop hangs, or its close waits on a question) ends
// at once on a second request, without closing its window. Stopped, the program cannot heed the first; both
// arrive the moment it goes on.
TEST_F(TerminationSignalTest, ASecondSignalEndsTheProgramAtOnce) {
    for (const auto& [first, second] : {std::pair{SIGTERM, SIGINT}, std::pair{SIGHUP, SIGTERM}}) {
        SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
        QProcess* program = Start({});
        ASSERT_TRUE(program->waitForStarted(StateWaitMilliseconds));
        AwaitWindow(*program);
        ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().toStdString();
        const auto pid = static_cast<pid_t>(program->processId());
        ::kill(pid, SIGSTOP);
        ASSERT_TRUE(WaitForState([&] { return ProcessState(*program) == 'T'; }));
        ::kill(pid, first);
        ::kill(pid, second);
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(program->waitForFinished(StateWaitMilliseconds));
        // Killed by the signal: a program that took both for one would close its window and end well.
        EXPECT_EQ(program->exitStatus(), QProcess::CrashExit);
    }
}

} // namespace
} // namespace qfo::test
