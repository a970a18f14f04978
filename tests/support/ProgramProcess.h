#pragma once

#include "platform/SettingsBackend.h"
#include "support/StateWait.h"
#include "support/TempFolder.h"

#include <QProcess>
#include <QStringList>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qfo::test {

// Whether the process handles the termination signal itself: the program does once its window runs, and then
// closes that window on the signal.
inline bool CatchesTermination(const QProcess& process) {
    std::ifstream status("/proc/" + std::to_string(process.processId()) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
    return false;
}

// The state letter of the process's main thread ('S' sleeping, 'T' stopped...); 0 when it is gone.
inline char ProcessState(const QProcess& process) {
    std::string stat;
    std::getline(std::ifstream("/proc/" + std::to_string(process.processId()) + "/stat"), stat);
    const auto name = stat.rfind(')'); // the state follows the program's name, which may hold blanks
    return name == std::string::npos || name + 2 >= stat.size() ? '\0' : stat[name + 2];
}

// Whether the process's main thread sleeps waiting for events. A kernel that hides where threads sleep says
// "0" for a sleeping thread as for a running one: then only its sleeping and the signal tell.
inline bool WaitsForEvents(const QProcess& process) {
    if (ProcessState(process) != 'S')
        return false;
    std::string sleepsIn;
    std::getline(std::ifstream("/proc/" + std::to_string(process.processId()) + "/wchan"), sleepsIn);
    return sleepsIn == "0" || sleepsIn.find("poll") != std::string::npos;
}

// Waits until the program runs its window and waits for events, or has ended (then the caller's checks say
// why). The splash waits for events too, but before the signal is caught.
inline void AwaitWindow(QProcess& process) {
    WaitForState([&] {
        return process.waitForFinished(1) || (CatchesTermination(process) && WaitsForEvents(process));
    });
}

// Programs started as a user starts them, off screen, in user folders of their own (data, settings, cache
// and runtime folders under `home` and `runtime`); whatever still runs at the end is killed.
class ProgramProcessTest : public ::testing::Test {
protected:
    ProgramProcessTest() { std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all); }
    ~ProgramProcessTest() override {
        for (const auto& process : processes_)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
    }

    QProcess* StartProgram(const QString& program, const QStringList& arguments,
                           const QString& workingFolder = {}) {
        auto* process = new QProcess();
        processes_.emplace_back(process);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", QString::fromStdString(home.Folder()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString(home / "data"));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home / "config"));
        environment.insert("XDG_CACHE_HOME", QString::fromStdString(home / "cache"));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Folder()));
        environment.remove("QFO_DATA_DIR");
        process->setProcessEnvironment(environment);
        if (!workingFolder.isEmpty())
            process->setWorkingDirectory(workingFolder);
        process->start(program, arguments);
        return process;
    }

    // Waits for the program's window, then ends the program as the desktop does when the user logs out: it
    // closes its window, saving its settings, and ends well.
    static void ShowWindowThenTerminate(QProcess& program) {
        ASSERT_TRUE(program.waitForStarted(StateWaitMilliseconds));
        AwaitWindow(program);
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(StateWaitMilliseconds));
        EXPECT_EQ(program.exitCode(), 0);
    }

    // The first of the recent projects in the settings that the program saved; empty when there is none.
    std::string FirstRecentProject() const {
        const TSettingsBackend settings(home / "config/Marrowby Software/Quarry Fen Orbit.conf");
        return settings.ReadText(std::string(ProgramSettingsKey) + "\\MRU", "MRU1").value_or("");
    }

    TTempFolder home;
    TTempFolder runtime;

private:
    std::vector<std::unique_ptr<QProcess>> processes_;
};

} // namespace qfo::test
