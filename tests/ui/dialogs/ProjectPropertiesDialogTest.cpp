#include "ui/dialogs/ProjectPropertiesDialog.h"

#include "model/QFOFile.h"
#include "model/RegistryCenter.h"
#include "model/SettingsCatalogue.h"
#include "platform/DateTime.h"
#include "ui/DialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <cmath>

namespace qfo::test {
namespace {

class ProjectPropertiesDialogTest : public TDialogFixture {
protected:
    ProjectPropertiesDialogTest() {
        settings->LoadValues();
        ProjectModified = false;
    }
    ~ProjectPropertiesDialogTest() override { ProjectModified = false; }

    // Opens the dialog, acts on it and presses the button (when it is still open).
    bool Run(const std::function<void(QDialog&)>& act, const char* button = "OKBtn", bool* stayed = nullptr) {
        WhenDialogShows([act, button, stayed](QDialog& dialog) {
            act(dialog);
            if (dialog.isVisible())
                Child<QPushButton>(dialog, button).click();
            if (stayed)
                *stayed = dialog.isVisible();
        });
        return EditProjectProperties(nullptr, project, *settings, services, saving);
    }
    void AddLocalLocation(const std::string& folder) {
        TLocation& location = project.AddLocation();
        location.SetLogFileFolder(folder);
        location.SetLogFileWildcard("*.log");
    }
    static QDate Date(int year, int month, int day) { return QDate(year, month, day); }

    TQFOFile project;
    std::unique_ptr<TRegistryCenter> settings = CreateProgramSettings(services.MakeSettingsBackend());
    int saves = 0;
    TProjectSaving saving{[this] { ++saves; }, [this] { ++saves; }};
};

TEST_F(ProjectPropertiesDialogTest, AnalyzeNeedsALocationAndCancelKeepsLocationChanges) {
    settings->Values().SetValue("ShowGlobalFiltersWarning", false);
    bool enabledAtStart = true, enabledAfterAdd = false, enabledAfterRemove = true;
    prompter.YesNo = {true};
    EXPECT_FALSE(Run(
        [&](QDialog& dialog) {
            auto& analyze = Child<QPushButton>(dialog, "OKBtn");
            enabledAtStart = analyze.isEnabled();
            WhenDialogShows([](QDialog& editor) {
                Child<QComboBox>(editor, "QFOFolderE").setEditText("/var/log/site/access.log");
                Child<QPushButton>(editor, "OkBtn").click();
            });
            Child<QPushButton>(dialog, "AddBtn").click();
            enabledAfterAdd = analyze.isEnabled();
            auto& files = Child<QListWidget>(dialog, "FilesLB");
            EXPECT_EQ(files.count(), 1);
            EXPECT_TRUE(files.item(0)->isSelected());
            // A cancelled Add leaves no location behind.
            WhenDialogShows([](QDialog& editor) { Child<QPushButton>(editor, "CancelBtn").click(); });
            Child<QPushButton>(dialog, "AddBtn").click();
            EXPECT_EQ(files.count(), 1);
            files.selectAll();
            Child<QPushButton>(dialog, "RemoveBtn").click();
            enabledAfterRemove = analyze.isEnabled();
        },
        "CancelBtn"));
    EXPECT_FALSE(enabledAtStart);
    EXPECT_TRUE(enabledAfterAdd);
    EXPECT_FALSE(enabledAfterRemove);
    EXPECT_EQ(project.GetLocationCount(), 0);
    EXPECT_EQ(project.GetValue("LogFileFolder[0]"), "");
    EXPECT_EQ(prompter.Questions,
              std::vector<std::string>{"Are you sure you want to remove selected log file locations?"});
}

TEST_F(ProjectPropertiesDialogTest, PeriodsOpenAndAreWrittenBack) {
    settings->Values().SetValue("ShowGlobalFiltersWarning", false);
    AddLocalLocation("/logs/");
    const QDate today = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::trunc(Now())));
    project.SetLastDays(0);
    project.SetValue("ReadBetween", "True");
    project.SetValue("ReadBetween", "");
    QDate start, stop;
    bool allChosen = false;
    EXPECT_TRUE(Run([&](QDialog& dialog) {
        allChosen = Child<QRadioButton>(dialog, "ReadAllRB").isChecked();
        start = Child<QDateEdit>(dialog, "StartDTP").date();
        stop = Child<QDateEdit>(dialog, "StopDTP").date();
    }));
    EXPECT_TRUE(allChosen);
    EXPECT_EQ(start, today);
    EXPECT_EQ(stop, today);
    EXPECT_EQ(project.GetValue("LastDays"), "0");
    EXPECT_EQ(project.GetValue("ReadBetween"), "");

    project.SetValue("ReadBetween", "True");
    project.SetValue("StartDate", "15-5-1");
    project.SetValue("StopDate", "15-5-31");
    EXPECT_TRUE(Run([&](QDialog& dialog) {
        EXPECT_TRUE(Child<QRadioButton>(dialog, "ReadBetweenRB").isChecked());
        EXPECT_FALSE(Child<QSpinBox>(dialog, "LastDaysSE").isVisibleTo(&dialog));
        EXPECT_EQ(Child<QDateEdit>(dialog, "StartDTP").date(), Date(2015, 5, 1));
        EXPECT_EQ(Child<QDateEdit>(dialog, "StopDTP").date(), Date(2015, 5, 31));
    }));
    EXPECT_EQ(project.GetValue("StopDate"), "15-5-31");
    EXPECT_EQ(project.GetValue("StartDate"), "15-5-1");

    EXPECT_TRUE(Run([](QDialog& dialog) {
        Child<QRadioButton>(dialog, "ReadLastRB").setChecked(true);
        Child<QSpinBox>(dialog, "LastDaysSE").setValue(7);
    }));
    EXPECT_EQ(project.GetLastDays(), 7);
    EXPECT_TRUE(ProjectModified);
}

TEST_F(ProjectPropertiesDialogTest, TheGlobalFiltersWarningDecidesWhetherTheDialogCloses) {
    AddLocalLocation("/logs/");
    struct Case {
        TGlobalFiltersAnswer answer;
        bool dontTell;
        bool closes;
        bool warningAfter;
    };
    for (const Case& c : {Case{TGlobalFiltersAnswer::Cancel, false, false, true},
                          Case{TGlobalFiltersAnswer::LeftEmpty, true, true, false}}) {
        settings->Values().SetValue("ShowGlobalFiltersWarning", true);
        prompter.TaskResults = {c.answer};
        prompter.YesNo = {c.dontTell};
        bool stayed = false;
        EXPECT_EQ(Run([](QDialog&) {}, "OKBtn", &stayed), c.closes);
        EXPECT_EQ(stayed, !c.closes);
        EXPECT_EQ(VarToBool(settings->Values().GetValue("ShowGlobalFiltersWarning")), c.warningAfter);
    }
    // Asking to edit the filters opens the file-type picker on the filters' tab.
    settings->Values().SetValue("ShowGlobalFiltersWarning", true);
    prompter.TaskResults = {TGlobalFiltersAnswer::EditFilters};
    QString filter;
    bool stayed = false;
    Run(
        [&](QDialog& dialog) {
            WhenDialogShows([](QDialog& picker) { Child<QPushButton>(picker, "OkBtn").click(); });
            Child<QPushButton>(dialog, "OKBtn").click();
            filter = Child<QComboBox>(dialog, "FileFilterE").currentText();
            stayed = dialog.isVisible();
            EXPECT_EQ(Child<QTabWidget>(dialog, "PageControl1").currentIndex(), 1);
        },
        "CancelBtn");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(filter, "-*.css; -*.js; -*.ico");
}

TEST_F(ProjectPropertiesDialogTest, FieldsRecentValuesAndRewritesAreWritten) {
    settings->Values().SetValue("ShowGlobalFiltersWarning", false);
    AddLocalLocation("/logs/web/");
    EXPECT_TRUE(Run([](QDialog& dialog) {
        Child<QComboBox>(dialog, "QFODomainE").setEditText("example.com; www.example.com");
        Child<QComboBox>(dialog, "StatusFilterE").setEditText("-404");
        Child<QComboBox>(dialog, "FileFilterE").setEditText("-*.css");
        Child<QCheckBox>(dialog, "ConvertToLowerCB").setChecked(true);
        Child<QSpinBox>(dialog, "HourSE").setValue(-2);
        Child<QSpinBox>(dialog, "MinSE").setValue(-30);
        auto& grid = Child<QTableWidget>(dialog, "RewriteGrid");
        grid.setItem(0, 0, new QTableWidgetItem("/old/*"));
        grid.setItem(0, 1, new QTableWidgetItem("/new/"));
    }));
    EXPECT_EQ(project.GetOwnDomain(), "example.com; www.example.com");
    EXPECT_EQ(project.GetStatusFilter(), "-404");
    EXPECT_TRUE(project.GetConvertToLower());
    EXPECT_EQ(project.GetValue("TimeCorrHour"), "-2");
    EXPECT_EQ(project.GetValue("TimeCorrMin"), "-30");
    ASSERT_EQ(project.GetNumberOfURIReplacements(), 1);
    EXPECT_EQ(project.GetURIReplacement(0).Search, "/old/*");
    EXPECT_EQ(project.GetURIReplacement(0).Replace, "/new/");
    const TKeyValues& values = settings->Values();
    EXPECT_EQ(VarToStr(values.GetValue("QFOStatusFilter1")), "-404");
    EXPECT_EQ(VarToStr(values.GetValue("QFOFolders1")), "/logs/web/*.*");
    EXPECT_EQ(VarToStr(values.GetValue("QFOHostFilter1")), "");
    // The next opening offers the status filter in its own drop-down only.
    Run(
        [](QDialog& dialog) {
            const auto& status = Child<QComboBox>(dialog, "StatusFilterE");
            EXPECT_EQ(status.count(), 1);
            EXPECT_EQ(status.itemText(0), "-404");
            EXPECT_EQ(Child<QComboBox>(dialog, "HostFilterE").count(), 0);
            EXPECT_EQ(Child<QSpinBox>(dialog, "HourSE").value(), -2);
            EXPECT_EQ(Child<QSpinBox>(dialog, "MinSE").value(), -30);
        },
        "CancelBtn");
}

TEST_F(ProjectPropertiesDialogTest, AFilterWithAnUnclosedBracketIsRefused) {
    settings->Values().SetValue("ShowGlobalFiltersWarning", false);
    AddLocalLocation("/logs/");
    bool stayed = false;
    EXPECT_FALSE(
        Run([](QDialog& dialog) { Child<QComboBox>(dialog, "HostFilterE").setEditText("10.0.[1-2"); },
            "OKBtn", &stayed));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(prompter.Messages, std::vector<std::string>{"Invalid mask"});
    EXPECT_EQ(project.GetHostFilter(), "");
    EXPECT_EQ(saves, 0);
    Run([](QDialog& dialog) { Child<QPushButton>(dialog, "SaveBtn").click(); }, "CancelBtn");
    EXPECT_EQ(saves, 1);
}

} // namespace
} // namespace qfo::test
