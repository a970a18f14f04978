/*
 * Checks the single-instance lock in two ways. First, lock holders are created on one file in a
 * temporary folder. Second, the built program is started as child processes, off screen, with its
 * home, data, config and runtime folders pointed at temporary folders, so the files it writes land
 * where the test can check them. The fixture owns every process it starts and kills any that is
 * still running when the test ends.
 */
#include "ui/SingleInstance.h"

#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// Holding lasts as long as the holder does. A second holder on the same file fails while the first
// exists, and once reset destroys the first, a fresh holder acquires the lock.
TEST(SingleInstanceTest, OnlyOneHolderAtATime) {
    TTempFolder folder;
    const std::string lock = folder / "instance.lock";
    auto first = std::make_unique<TSingleInstance>(lock);
    EXPECT_TRUE(first->Acquired());
    EXPECT_FALSE(TSingleInstance(lock).Acquired());
    first.reset();
    EXPECT_TRUE(TSingleInstance(lock).Acquired());
}

// The real program, off screen, in user folders of its own.
class ProgramTest : public ::testing::Test {
protected:
    // The process goes into processes_ before it starts, so the destructor can still stop it if a
    // failed assertion ends the test early.
    QProcess* Start(const QStringList& arguments) {
        auto* process = new QProcess();
        processes_.emplace_back(process);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", QString::fromStdString(home.Folder()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString(home / "data"));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home / "config"));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Folder()));
        // Dropping QFO_DATA_DIR keeps a value inherited from the test runner from steering the
        // child away from the temporary folders set above.
        environment.remove("QFO_DATA_DIR");
        process->setProcessEnvironment(environment);
        process->start(QFO_PROGRAM, arguments);
        return process;
    }
    // Kills and waits for every child that is still running, so none outlives the fixture's
    // temporary folders.
    ~ProgramTest() override {
        for (const auto& process : processes_)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
    }

    TTempFolder home;
    TTempFolder runtime;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(ProgramTest, ASecondStartEndsAtOnceWhileOneRuns) {
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    QProcess* first = Start({});
    ASSERT_TRUE(first->waitForStarted());
    // The first holds the lock once it runs its window.
    ASSERT_FALSE(first->waitForFinished(3000)) << first->readAllStandardError().toStdString();
    // The second start names a project file. It must end on its own within ten seconds with code
    // 0, while the first keeps running.
    QProcess* second = Start({QString::fromStdString(home / "other.qfo")});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    // terminate asks for a normal close, unlike kill in the destructor. A normal exit with code 0
    // is what allows the checks below on files written while closing.
    first->terminate();
    ASSERT_TRUE(first->waitForFinished(10000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    // The sample project was written and opened, and the settings were written back on closing.
    EXPECT_TRUE(std::filesystem::exists(home / "data/Quarry Fen Orbit/Example/Vara.qfo"));
    EXPECT_TRUE(std::filesystem::exists(home / "config/Marrowby Software/Quarry Fen Orbit.conf"));
}

TEST_F(ProgramTest, FirstStartAndUninstallSwitchesShowNoWindow) {
    // Each switch runs in its own process and must finish by itself with code 0. If a window
    // stayed open, waitForFinished would time out after ten seconds.
    for (const char* argument : {"/firststart", "/U"}) {
        QProcess* process = Start({argument});
        ASSERT_TRUE(process->waitForFinished(10000)) << argument;
        EXPECT_EQ(process->exitCode(), 0) << argument;
    }
}

} // namespace
} // namespace qfo::test
