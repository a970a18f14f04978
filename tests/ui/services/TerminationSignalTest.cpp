#include "support/ProgramProcess.h"
#include "support/StateWait.h"

#include <QString>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/types.h>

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

} // namespace
} // namespace qfo::test
