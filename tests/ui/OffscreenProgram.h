#pragma once

#include "platform/Clock.h"
#include "platform/SettingsBackend.h"
#include "ui/ProgramData.h"
#include "ui/QuarryMain.h"
#include "ui/ReportFrames.h"
#include "ui/ScriptedServices.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace qfo::test {

// The program's window off screen, for the window tools and benchmarks: user folders of its own (a fresh
// folder under the temporary folder, named after the tool), questions answered by the script, the reference
// data read, the window shown at 1280 x 800.
class TOffscreenProgram {
public:
    TOffscreenProgram(const std::string& name, int& argc, char** argv)
        : home_(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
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
    std::filesystem::path home_;
    std::unique_ptr<QApplication> application_;
    TAppServices services_{[] { return std::make_unique<TSettingsBackend>(); }, Prompter, Shell,
                           SystemClock()};
    std::unique_ptr<TQuarryMain> window_;
};

} // namespace qfo::test
