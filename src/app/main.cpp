#include "app/ApplicationIdentity.h"
#include "loading/fetching/StartManager.h"
#include "model/FirstStart.h"
#include "platform/Clock.h"
#include "platform/CrashReportFile.h"
#include "platform/DataFolders.h"
#include "platform/HugePageHeap.h"
#include "platform/SettingsBackend.h"
#include "platform/UpdateChecker.h"
#include "themes/ThemeSwitcher.h"
#include "ui/frames/ReportFrames.h"
#include "ui/mainwindow/QuarryMain.h"
#include "ui/mainwindow/Splash.h"
#include "ui/services/CrashReporter.h"
#include "ui/services/DesktopServices.h"
#include "ui/services/ProgramData.h"
#include "ui/services/QuarryApplication.h"
#include "ui/services/SingleInstance.h"
#include "ui/services/TerminationSignal.h"

#include <QApplication>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    qfo::RestartWithLargeHeap(argv);
    using namespace qfo;
    std::string first = argc > 1 ? argv[1] : "";
    std::transform(first.begin(), first.end(), first.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (first == "/FIRSTSTART") {
        // Before any window: nobody answers, so an existing file is kept.
        DoFirstStart(ConsolePrompter());
        return 0;
    }
    TSingleInstance instance;
    if (!instance.Acquired() || first == "/U")
        return 0;

    TQuarryApplication application(argc, argv);
    SetApplicationIdentity();

    TDesktopPrompter prompter;
    TDesktopShell shell;
    TWebUpdateChecker updateChecker("Quarry Fen Orbit", NetworkOptionsFromRegistry);
    TAppServices services{[] { return std::make_unique<TSettingsBackend>(); }, prompter, shell, SystemClock(),
                          &updateChecker};
    auto splash = std::make_unique<TSplash>();
    splash->show();
    QApplication::processEvents();
    if (!PrepareProgram(prompter, [&splash](std::string_view text) { splash->Step(text); }))
        return 1;

    InstallCrashHandlers((std::filesystem::path(GetUserDataFolder()) / "QuarryFenOrbit.elf").string());
    const std::unique_ptr<TQuarryMain> window = CreateMainWindow(services);
    splash->CloseWhenShownLongEnough();
    splash.reset();
    TThemeSwitcher themes(*window);
    TCrashReporter reporter(prompter, shell, ModalErrorWindow(window.get()), PostingSender());
    application.SetCrashReporter(&reporter);
    // A request to end while the window starts waits for the start to finish; its questions are cancelled.
    bool started = false;
    OnTerminationSignal(*window, [&window, &started] {
        if (started)
            window->close();
        return started;
    });
    window->show();
    QApplication::processEvents();
    window->StartUp(QApplication::arguments().mid(1));
    started = true;
    HeedPendingTermination();
    // Closed while starting (a termination signal, or the user during the first load): the event loop
    // would wait for a last window to close that has closed already.
    if (!window->isVisible())
        return 0;
    return QApplication::exec();
}
