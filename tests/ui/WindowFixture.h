#pragma once

#include "model/FirstStart.h"
#include "model/QFOFile.h"
#include "model/QuarryModel.h"
#include "platform/SettingsBackend.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "reports/ReportView.h"
#include "support/EmptyResolvedDomains.h"
#include "support/FakeClock.h"
#include "support/TestFolders.h"
#include "ui/ScriptedServices.h"
#include "ui/TestApplication.h"
#include "ui/mainwindow/QuarryMain.h"
#include "ui/services/AppServices.h"
#include "ui/services/ProgramData.h"

#include <QApplication>
#include <QTest>
#include <deque>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qfo::test {

// A report frame that only records what the report shows.
class TPlaceholderView final : public TReportView {
public:
    // Counts the frames on the panel in shown.
    explicit TPlaceholderView(int& shown)
        : shown_(shown) {}
    ~TPlaceholderView() override { Hide(); }
    void SignIn() override {
        shown_ += SignedIn ? 0 : 1;
        SignedIn = true;
    }
    void Hide() override {
        shown_ -= SignedIn ? 1 : 0;
        SignedIn = false;
    }
    void SetHeader(const TReportHeader& header) override { Header = header; }
    void ResultChanged() override {}
    void CopyToClipboard() override {}
    bool IsList() const override { return true; }
    int SelectedRow() const override { return -1; }
    int TopRow() const override { return 0; }
    void SelectRow(int) override {}
    void ScrollToTop(int) override {}
    void FocusList() override {}
    void SetSort(int, int) override {}
    void BeginUpdate() override {}
    void EndUpdate() override {}

    bool SignedIn = false;
    TReportHeader Header;

private:
    int& shown_;
};

// One access-log line of the given client, day of May 2015 and second of the day.
inline std::string LogLine(int client, int day, int second, const std::string& stem = "/index.html",
                           const std::string& referer = "-") {
    char time[64];
    std::snprintf(time, sizeof time, "%02d/May/2015:%02d:%02d:%02d +0000", day, second / 3600 % 24,
                  second / 60 % 60, second % 60);
    return "10.0." + std::to_string(client / 250) + "." + std::to_string(client % 250 + 1) + " - - [" + time +
           "] \"GET " + stem + " HTTP/1.1\" 200 512 \"" + referer + "\" \"Mozilla/5.0\"\n";
}

// A main window on fresh user folders with an INI file of its own, scripted services and the program's
// reports; a small project of one log is written beside it.
class TWindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication(); }

    // No key is held, whatever an earlier test's clicks held.
    void SetUp() override {
        QWidget target;
        QTest::mouseClick(&target, Qt::LeftButton, Qt::NoModifier);
    }

    TWindowFixture() {
        // The loader reads the search engines of the common folder.
        InstallReferenceFiles(QFO_SOURCE_DATA "/");
        services_ = std::make_unique<TAppServices>(TAppServices{
            [this] { return std::make_unique<TSettingsBackend>(SettingsFile()); }, prompter, shell, clock});
    }
    ~TWindowFixture() override {
        window.reset();
        CurrentModel.reset();
        CurrentProject.NewProject();
        ProjectModified = false;
    }

    std::string SettingsFile() const { return home / "settings.ini"; }

    void CreateWindow() {
        window = std::make_unique<TQuarryMain>(*services_, ProgramReports(),
                                               [this](std::string_view, TReport&, TReportPanels) {
                                                   return std::make_unique<TPlaceholderView>(framesShown);
                                               });
        window->show();
    }

    // Writes the log and a project of it; returns the project's file name.
    std::string WriteProject(const std::string& logText, const std::string& name = "small.qfo") {
        std::ofstream(home / "access.log", std::ios::binary) << logText;
        const std::string project = home / name;
        std::ofstream(project, std::ios::binary) << "LastDays=0\nLogFileFolder[0]=" << home.Folder()
                                                 << "\nLogFileWildcard[0]=access.log\nNumOfLogFileSets=1\n"
                                                 << "Version=2\n";
        return project;
    }

    // A day of visits: 40 clients with three pages each.
    static std::string SmallLog() {
        std::string text;
        for (int client = 0; client < 40; ++client)
            for (int page = 0; page < 3; ++page)
                text += LogLine(client, 10, 3600 + client * 60 + page * 5,
                                "/page" + std::to_string(page) + ".html");
        return text;
    }

    TReport* ShownReport() const { return window->GetActiveReportManager().GetActiveReport(); }
    std::string ShownType() const {
        return ShownReport() ? std::string(ShownReport()->Params.Value("REPORTTYPE")) : std::string();
    }

    TEmptyResolvedDomains emptyCache;
    TTempFolder home;
    ScopedEnvironment dataHome{"XDG_DATA_HOME", home / "data"};
    ScopedEnvironment configHome{"XDG_CONFIG_HOME", home / "config"};
    ScopedEnvironment cacheHome{"XDG_CACHE_HOME", home / "cache"};
    ScopedEnvironment noDataDir{"QFO_DATA_DIR", std::nullopt};
    TScriptedPrompter prompter;
    TRecordingShell shell;
    TFakeClock clock;
    std::unique_ptr<TAppServices> services_;
    std::unique_ptr<TQuarryMain> window;
    // Frames on the report panel.
    int framesShown = 0;
};

} // namespace qfo::test
