/*
 * Helpers for dialog tests. WhenDialogShows must be called before the call that opens a modal
 * dialog, because its action runs from the event loop that the dialog starts. Child finds a named
 * widget or throws. The fixture points the data and config folders at a temporary folder and
 * builds the app services from a scripted prompter, a recording shell and a fake clock.
 */
#pragma once

#include "WindowFixture.h"
#include "ui/services/AppServices.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <filesystem>
#include <functional>

namespace qfo::test {

// Acts on the modal dialog that the next call opens, as soon as it shows.
inline void WhenDialogShows(std::function<void(QDialog&)> act) {
    // A zero-delay timer fires on the next pass of an event loop, which during a modal exec is the
    // dialog's own loop.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Inside a void lambda the failed assert only returns from the lambda, so the dialog is
        // never touched.
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        // The dialog is rejected when the action left it open, so exec returns and the test cannot
        // hang.
        if (dialog->isVisible())
            dialog->reject();
    });
}

template <class Widget>
Widget& Child(const QObject& parent, const char* name) {
    auto* widget = parent.findChild<Widget*>(name);
    if (!widget)
        throw std::runtime_error(std::string("no widget ") + name);
    return *widget;
}

// Scripted services on fresh data folders.
class TDialogFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication(); }

    // The constructor body runs after the members are built, so the common folder exists before
    // any test uses it.
    TDialogFixture() { std::filesystem::create_directories(home / "common"); }
    // A file of the common data folder.
    std::string Common(std::string_view name) const { return home / "common" + "/" + std::string(name); }

    TTempFolder home;
    ScopedEnvironment dataHome{"XDG_DATA_HOME", home / "data"};
    ScopedEnvironment configHome{"XDG_CONFIG_HOME", home / "config"};
    ScopedEnvironment dataDir{"QFO_DATA_DIR", home / "common"};
    TScriptedPrompter prompter;
    TRecordingShell shell;
    TFakeClock clock;
    // The factory runs only when settings are asked for, and each call gives a backend on
    // settings.ini in the temporary folder.
    TAppServices services{[this] { return std::make_unique<TSettingsBackend>(home / "settings.ini"); },
                          prompter, shell, clock};
};

} // namespace qfo::test
