#pragma once

#include "platform/Clock.h"
#include "platform/SettingsBackend.h"
#include "ui/ScriptedServices.h"
#include "ui/frames/ReportFrames.h"
#include "ui/mainwindow/QuarryMain.h"
#include "ui/services/ProgramData.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace qfo::test {

// The program's window off screen, for the window tools and benchmarks: user folders of its own (a private
// folder, stem plus a unique ending, removed at the end, so that runs at once never meet), questions answered
// by the script, the reference data read, the window shown at 1280 x 800.
class TOffscreenProgram {
public:
    // Raises std::runtime_error naming the folder when the private folder cannot be made.
    TOffscreenProgram(const std::filesystem::path& stem, int& argc, char** argv)
        : folder_(QString::fromStdString(stem.string()) + "-XXXXXX") {
        if (!folder_.isValid())
            throw std::runtime_error("cannot make a folder beside " + stem.string() + ": " +
                                     folder_.errorString().toStdString());
        home_ = folder_.path().toStdString();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
        unsetenv("QFO_DATA_DIR");
        application_ = std::make_unique<QApplication>(argc, argv);
    }

    // False when the reference data cannot be read (the prompter has the message).
    bool Start() {
        if (!PrepareProgram(Prompter))
            return false;
        window_ = CreateMainWindow(services_);
        window_->resize(1280, 800);
        window_->show();
        QApplication::processEvents();
        return true;
    }

    TQuarryMain& Window() const { return *window_; }
    const std::filesystem::path& Home() const { return home_; }
    TAppServices& Services() { return services_; }

    TScriptedPrompter Prompter;
    TRecordingShell Shell;

private:
    QTemporaryDir folder_;
    std::filesystem::path home_;
    std::unique_ptr<QApplication> application_;
    TAppServices services_{[] { return std::make_unique<TSettingsBackend>(); }, Prompter, Shell,
                           SystemClock()};
    std::unique_ptr<TQuarryMain> window_;
};

} // namespace qfo::test
