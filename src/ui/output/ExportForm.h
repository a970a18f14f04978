#pragma once

#include "model/RecentStringList.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace qfo {

class TActiveReportSource;
class TReportRegistry;
struct TAppServices;

// The "Export" dialog: the folder (with the recent ones), whether the current parameters go to every
// report, and the export itself with its progress. It ends with OK when an export completed; a stopped or
// failed export leaves it open.
class TExportForm final : public QDialog {
    Q_OBJECT
public:
    TExportForm(TActiveReportSource& source, TAppServices& services, const TReportRegistry& registry,
                QWidget* parent);

    // Writes the site into the folder of the combo box and opens it in the browser.
    void RunExport();
    // Adds the folder to the recent ones and stores them and the check box.
    void SaveChoices();

    QComboBox* Folder() const { return folder_; }
    QCheckBox* KeepParameters() const { return keepParameters_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* StopButton() const { return stop_; }
    QProgressBar* ProgressBar() const { return progress_; }

private:
    void SetRunning(bool running);
    void Browse();

    TActiveReportSource& source_;
    TAppServices& services_;
    const TReportRegistry& registry_;
    TRecentStringList recent_{10};
    QComboBox* folder_ = nullptr;
    QToolButton* browse_ = nullptr;
    QCheckBox* keepParameters_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* stop_ = nullptr;
    QProgressBar* progress_ = nullptr;
    bool stopRequested_ = false;
};

// The main window's export action: shows the dialog over parent; true when it ended with a completed export.
bool ExportReports(TActiveReportSource& source, TAppServices& services, const TReportRegistry& registry,
                   QWidget* parent);

} // namespace qfo
