#include "ui/services/SingleInstance.h"

#include "platform/SettingsBackend.h"
#include "support/StateWait.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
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
    EXPECT_FALSE(TSingleInstance(lock).Acquired());
    first.reset();
    EXPECT_TRUE(TSingleInstance(lock).Acquired());
}

// Whether the process handles the termination signal itself: it does once its window runs, and then closes
// that window on the signal.
bool CatchesTermination(const QProcess& process) {
    std::ifstream status("/proc/" + std::to_string(process.processId()) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
    return false;
}

// Whether the process's main thread sleeps waiting for events (a kernel that hides where threads sleep
// says "0": then only the signal tells).
bool WaitsForEvents(const QProcess& process) {
    std::string sleepsIn;
    std::getline(std::ifstream("/proc/" + std::to_string(process.processId()) + "/wchan"), sleepsIn);
    return sleepsIn == "0" || sleepsIn.find("poll") != std::string::npos;
}

// Waits until the program runs its window and waits for events, or has ended (then the caller's checks say
// why). The splash waits for events too, but before the signal is caught.
void AwaitWindow(QProcess& process) {
    WaitForState([&] {
        return process.waitForFinished(1) || (CatchesTermination(process) && WaitsForEvents(process));
    });
}

// The real program, off screen, in user folders of its own.
class ProgramTest : public ::testing::Test {
protected:
    QProcess* Start(const QStringList& arguments) {
        auto* process = new QProcess();
        processes_.emplace_back(process);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", QString::fromStdString(home.Folder()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString(home / "data"));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home / "config"));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Folder()));
        environment.remove("QFO_DATA_DIR");
        process->setProcessEnvironment(environment);
        process->start(QFO_PROGRAM, arguments);
        return process;
    }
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
    ASSERT_TRUE(second->waitForFinished(StateWaitMilliseconds));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    first->terminate();
    ASSERT_TRUE(first->waitForFinished(StateWaitMilliseconds));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    // The project was opened (it heads the recent projects) and the settings were written back on closing.
    const TSettingsBackend settings(home / "config/Marrowby Software/Quarry Fen Orbit.conf");
    EXPECT_EQ(settings.ReadText(std::string(ProgramSettingsKey) + "\\MRU", "MRU1"), project);
}

TEST_F(ProgramTest, WithoutAProjectTheHomeScreenWaitsAndNothingIsOpened) {
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    QProcess* program = Start({});
    ASSERT_TRUE(program->waitForStarted(StateWaitMilliseconds));
    AwaitWindow(*program);
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().toStdString();
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(StateWaitMilliseconds));
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(home / "data/Quarry Fen Orbit/Example/Vara.qfo"));
    const TSettingsBackend settings(home / "config/Marrowby Software/Quarry Fen Orbit.conf");
    EXPECT_EQ(settings.ReadText(std::string(ProgramSettingsKey) + "\\MRU", "MRU1").value_or(""), "");
    EXPECT_TRUE(std::filesystem::exists(home / "config/Marrowby Software/Quarry Fen Orbit.conf"));
}

TEST_F(ProgramTest, FirstStartAndUninstallSwitchesShowNoWindow) {
    for (const char* argument : {"/firststart", "/U"}) {
        QProcess* process = Start({argument});
        ASSERT_TRUE(process->waitForFinished(StateWaitMilliseconds)) << argument;
        EXPECT_EQ(process->exitCode(), 0) << argument;
    }
}

} // namespace
} // namespace qfo::test
