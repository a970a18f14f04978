/*
 * Writes pictures of the program's dialogs into an output folder: the project property tabs, the
 * log location types, the filter and file type editors, the options pages, the data file editors,
 * the goal and bookmark editors, three states of the update check, and the host resolving
 * progress. Each picture goes through Picture, which shows the dialog, lets events run, then grabs
 * and saves it. Picture returns 1 or 0, so the callers simply add up what was written. Dialogs
 * that work in the background are polled with Until until a label shows the wanted state; a state
 * not reached within five seconds gets no picture rather than failing the run.
 */
#include "qfo_screens_dialogs.h"

#include "model/BookmarkList.h"
#include "model/IPAddress.h"
#include "model/QFOFile.h"
#include "model/RecentStringList.h"
#include "model/RegistryCenter.h"
#include "model/ResolvedDomainItem.h"
#include "platform/DateTime.h"
#include "reports/Goals.h"
#include "reports/ParamList.h"
#include "ui/ScriptedServices.h"
#include "ui/dialogs/BookmarkEditorDialog.h"
#include "ui/dialogs/DataFileEditorDialog.h"
#include "ui/dialogs/FileTypePickerDialog.h"
#include "ui/dialogs/FilterEditorDialog.h"
#include "ui/dialogs/GoalEditorDialog.h"
#include "ui/dialogs/LogLocationDialog.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/dialogs/ProjectPropertiesDialog.h"
#include "ui/resolving/ResolvingProgress.h"
#include "ui/services/AppServices.h"
#include "ui/services/CheckUpdates.h"
#include "ui/services/ProgramVersion.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

namespace qfo {
namespace {

// Returns a count rather than a bool so each call can be added to a running total; a failed save
// is reported on standard error and counts 0.
int Picture(QDialog& dialog, const std::filesystem::path& file) {
    dialog.show();
    // Lets pending layout and paint events run so the grab shows the dialog as it looks once
    // shown.
    QApplication::processEvents();
    const bool saved = dialog.grab().save(QString::fromStdString(file.string()));
    if (!saved)
        std::cerr << "cannot write " << file << "\n";
    return saved ? 1 : 0;
}

// Lets the dialog work until the condition holds (at most a few seconds).
bool Until(const std::function<bool()>& condition) {
    // The condition is checked before the first wait, so one that already holds returns true at
    // once. Otherwise events run every 10 ms, letting the dialog's own work advance between
    // checks, until five seconds pass and false is returned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Finds the label by object name among the dialog's descendants.
QString LabelText(const QDialog& dialog, const char* name) {
    return dialog.findChild<QLabel*>(name)->text();
}

} // namespace

int WriteDialogPictures(const std::filesystem::path& out, TAppServices& services) {
    int written = 0;
    {
        TProjectPropertiesDialog dialog(nullptr, CurrentProject, GetRegistryCenter(), services, {});
        // Tabs are numbered from 1 in the file names: the first tab, index 0, becomes
        // dialog-project-1.png.
        auto* tabs = dialog.findChild<QTabWidget*>("PageControl1");
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            written += Picture(dialog, out / ("dialog-project-" + std::to_string(tab + 1) + ".png"));
        }
    }
    // Only a project with at least one log location gets these pictures; its first location is
    // shown once for each entry of the type list.
    if (CurrentProject.GetLocationCount() > 0) {
        TRecentStringList folders(20);
        TLogLocationDialog dialog(nullptr, CurrentProject.GetLocation(0), folders, services);
        auto* type = dialog.findChild<QComboBox*>("TypeCB");
        for (int page = 0; page < type->count(); ++page) {
            type->setCurrentIndex(page);
            written += Picture(dialog, out / ("dialog-location-" + std::to_string(page + 1) + ".png"));
        }
    }
    {
        TFilterEditorDialog dialog(nullptr, "*.html; *.php; -*.gif; -*.png; -*.css", services.Prompter);
        written += Picture(dialog, out / "dialog-filter-editor.png");
    }
    {
        TFileTypePickerDialog dialog(nullptr, "-*.gif; -*.css; *.html");
        written += Picture(dialog, out / "dialog-file-types.png");
    }
    {
        TOptionsDialog dialog(nullptr, GetRegistryCenter(), services);
        // Covers every page from GeneralPage to CachePage inclusive, each named by its page number
        // plus one.
        for (int page = TOptionsDialog::GeneralPage; page <= TOptionsDialog::CachePage; ++page) {
            dialog.ShowPage(page);
            written += Picture(dialog, out / ("dialog-options-" + std::to_string(page + 1) + ".png"));
        }
    }
    for (const TDataFileUse& use : DataFileUses()) {
        TDataFileEditorDialog dialog(nullptr, use, use.FileName(), services);
        // Reads the data file into the editor before the picture, so the picture shows the file's
        // content.
        dialog.LoadFile();
        std::string name(use.Caption);
        // Every character other than a letter or digit becomes an underscore, so a caption such as
        // "Search engines" gives dialog-data-Search_engines.png.
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        written += Picture(dialog, out / ("dialog-data-" + name + ".png"));
    }
    {
        TGoalList goals;
        TParamList definition;
        definition.SetValue("VISITEDFILE", "/checkout/done.html");
        definition.SetValue("METHOD", "POST");
        // One goal with a definition and one with none, so the editor lists both kinds.
        goals.Add(std::make_unique<TGoalItem>("Bought", definition.Text()));
        goals.Add(std::make_unique<TGoalItem>("Signed up", std::string()));
        TGoalEditorDialog dialog(nullptr, goals, services);
        dialog.FillGoals();
        written += Picture(dialog, out / "dialog-goals.png");
    }
    {
        TBookmarkItem bookmark("Pages of last week", "REPORTTYPE=Files", 0);
        TBookmarkEditorDialog dialog(nullptr, bookmark, services);
        written += Picture(dialog, out / "dialog-bookmark.png");
    }
    return written;
}

int WriteUpdateCheckPictures(const std::filesystem::path& out, TAppServices& services,
                             test::TScriptedPrompter& prompter) {
    test::TScriptedUpdateChecker checker;
    checker.Offer.Product = "Quarry Fen Orbit";
    // The first offer carries the running program's own version.
    checker.Offer.Version = GetVersionText();
    checker.Offer.Download = "https://www.marrowby.example/download/quarry-fen-orbit-setup.run";
    checker.Offer.ClientSideName = "quarry-fen-orbit-setup.run";
    int written = 0;
    {
        TfrmCheckUpdates dialog(nullptr, services, checker, false);
        written += Picture(dialog, out / "update-checking.png");
        // A second picture is taken only once NewVersionLabel becomes visible within five seconds;
        // otherwise only the checking picture is kept.
        if (Until([&] { return dialog.findChild<QLabel*>("NewVersionLabel")->isVisible(); }))
            written += Picture(dialog, out / "update-latest.png");
    }
    {
        // The higher version, the download steps and Hold also stay in force for the error block
        // below, since checker is not reset between blocks.
        checker.Offer.Version = "99.1.0.2";
        TryEncodeDate(2026, 12, 1, checker.Offer.Date);
        checker.Steps = {{3481600, 8388608}};
        checker.Hold = true;
        TfrmCheckUpdates dialog(nullptr, services, checker, false);
        // The dialog as the user is asked whether to download.
        prompter.YesNo = {true};
        // The hook takes the picture while the question is being asked and then clears itself, so
        // later questions add no picture.
        prompter.OnQuestion = [&] {
            written += Picture(dialog, out / "update-new-version.png");
            prompter.OnQuestion = nullptr;
        };
        dialog.show();
        // The progress label leaving its starting text shows that the first download step has been
        // reported.
        if (Until([&] { return LabelText(dialog, "ProgressLabel") != "0 / 0 KB"; }))
            written += Picture(dialog, out / "update-downloading.png");
        dialog.reject();
    }
    {
        checker.PageError = "Could not resolve host: www.marrowby.example";
        // Counts the messages before this dialog exists, so the wait below reacts only to a
        // message that this check adds.
        const std::size_t shown = prompter.Messages.size();
        TfrmCheckUpdates dialog(nullptr, services, checker, false);
        dialog.show();
        // The error message is the one expected here: it is not reported with the unexpected ones.
        if (Until([&] { return prompter.Messages.size() > shown; })) {
            written += Picture(dialog, out / "update-error.png");
            prompter.Messages.pop_back();
        }
    }
    return written;
}

int WriteResolvingProgressPicture(const std::filesystem::path& out, TAppServices& services) {
    // Ten addresses of the documentation range: six answer at once, the rest wait until the picture is taken.
    std::vector<std::unique_ptr<TResolvedDomainItem>> items;
    std::vector<TResolvedDomainItem*> entries;
    // The addresses end in 1 to 10, and the resolver reads that last number back from each
    // address.
    for (int i = 1; i <= 10; ++i) {
        TIPAddress address;
        StrToIP("192.0.2." + std::to_string(i), address);
        items.push_back(std::make_unique<TResolvedDomainItem>(address));
        entries.push_back(items.back().get());
    }
    std::atomic<bool> release = false;
    TResolvingSettings settings;
    settings.Tries = 1;
    settings.Resolver = [&release](const TIPAddress& address) {
        // Masking Low32 with 0xFF leaves the last byte: for the address ending in 8 the number is
        // 8, which is above 6, so that lookup loops until release is set.
        const unsigned number = address.Low32() & 0xFF;
        while (number > 6 && !release)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return TLookupResult{true, "host" + std::to_string(number) + ".example.net"};
    };
    int written = 0;
    TResolvingProgress dialog(entries, settings, services);
    dialog.show();
    // Label2 reading 6/10 means the six unblocked lookups have all been counted while the other
    // four are still held.
    if (Until([&] { return LabelText(dialog, "Label2") == "6/10"; }))
        written += Picture(dialog, out / "resolving-progress.png");
    // Lets the four waiting lookups return so the workers can finish.
    release = true;
    // Waits for the workers to end before returning, because the resolver they run holds release
    // by reference and the entries point into items, and both are locals of this function.
    Until([&] { return dialog.Run().WorkersEnded(); });
    dialog.hide();
    return written;
}

} // namespace qfo
