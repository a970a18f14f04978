#pragma once

#include "model/RecentStringList.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QComboBox;

namespace Ui {
class ProjectPropertiesDialog;
}

namespace qfo {

struct TAppServices;
class TQFOFile;
class TRegistryCenter;

// The main window's save and save-as commands, which the dialog's own buttons run.
struct TProjectSaving {
    std::function<void()> Save;
    std::function<void()> SaveAs;
};

// The project's log locations, period, domains, index file, time correction, parsing options, global filters
// and URL rewrite rules. "Analyze" applies the fields and closes with OK; the check boxes, the time
// correction and the locations change the project at once, and Cancel keeps those changes.
class TProjectPropertiesDialog final : public QDialog {
    Q_OBJECT
public:
    TProjectPropertiesDialog(QWidget* parent, TQFOFile& project, TRegistryCenter& settings,
                             TAppServices& services, TProjectSaving saving);
    ~TProjectPropertiesDialog() override;

    bool Modified() const { return modified_; }
    void accept() override;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The first showing starts the project tutorial while it is on.
    void showEvent(QShowEvent* event) override;

private:
    void ShowTutorialTips();

    enum TRecentList {
        Folders,
        Domains,
        Index,
        FileFilter,
        HostFilter,
        QueryFilter,
        ReferrerFilter,
        StatusFilter
    };
    static constexpr int RecentListCount = 8;

    void ReadRecentLists();
    void WriteRecentLists();
    void UpdateRecentLists();
    void FillControls();
    void FillFiles();
    void UpdateButtons();
    void UpdatePeriodControls();
    void Changed();
    // False, with the filter's tab and combo shown, when a global filter holds a malformed mask.
    bool CheckFilters();
    void ApplyFields();
    bool ApplyChecked();
    void SaveProject(bool saveAs);

    void AddLocation();
    void EditLocation();
    void CopyLocation();
    void RemoveLocations();
    // Runs the location editor on a location just appended; removes it again when cancelled.
    void EditNewLocation(int index);
    int SingleSelection();

    void EditFilterOf(QComboBox* combo);
    void PickFileTypes();

    std::unique_ptr<Ui::ProjectPropertiesDialog> ui_;
    TQFOFile& project_;
    TRegistryCenter& settings_;
    TAppServices& services_;
    TProjectSaving saving_;
    std::array<TRecentStringList, RecentListCount> recent_{
        TRecentStringList(20), TRecentStringList(20), TRecentStringList(20), TRecentStringList(20),
        TRecentStringList(20), TRecentStringList(20), TRecentStringList(20), TRecentStringList(20)};
    class TRowGrid* rewrites_ = nullptr; // owned by the grid
    bool filling_ = false;
    bool modified_ = false;
    // The project tutorial was started by this dialog.
    bool tutorialShown_ = false;
};

// The project dialog; true when it closed with "Analyze" (the caller then analyses the project). Sets
// ProjectModified when the fields changed.
bool EditProjectProperties(QWidget* parent, TQFOFile& project, TRegistryCenter& settings,
                           TAppServices& services, const TProjectSaving& saving);

} // namespace qfo
