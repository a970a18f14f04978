/*
 * Runs the export dialog: it picks a folder, from the recent ones or a default under Documents,
 * and writes the reports there as HTML through THtmlExport. RunExport hands the exporter hooks
 * that draw charts, move the progress bar, let Stop be clicked and ask the user questions; the
 * form stays open unless the export finishes. ExportReports stores the recent folders and the
 * check box only after a completed export.
 */
#include "ui/output/ExportForm.h"

#include "model/RegistryCenter.h"
#include "reports/HtmlExport.h"
#include "reports/Report.h"
#include "ui/output/ActiveReportSource.h"
#include "ui/services/AppServices.h"
#include "ui/widgets/ChartPicture.h"
#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/QtText.h"
#include "ui_ExportForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <stdexcept>

namespace qfo {

namespace {

std::string RecentKey(int position) {
    // Keys count from 1, so position 0 is stored under ExportFolders1.
    return "ExportFolders" + std::to_string(position + 1);
}

std::string DefaultFolder() {
    return ToStdString(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                           .filePath(QStringLiteral("Quarry Fen Orbit Export")));
}

} // namespace

TExportForm::TExportForm(TActiveReportSource& source, TAppServices& services, const TReportRegistry& registry,
                         QWidget* parent)
    : QDialog(parent)
    , source_(source)
    , services_(services)
    , registry_(registry) {
    Ui::ExportForm form;
    form.setupUi(this);
    folder_ = form.FolderE;
    browse_ = form.SpeedButton1;
    keepParameters_ = form.CheckBox1;
    progress_ = form.ProgressBar1;
    ok_ = AddDialogButton(*form.Buttons, QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole, "Button1");
    cancel_ =
        AddDialogButton(*form.Buttons, QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole, "Button2");
    stop_ =
        AddDialogButton(*form.Buttons, QStringLiteral("&Stop"), QDialogButtonBox::ActionRole, "StopButton");
    ok_->setDefault(true);

    TKeyValues& values = GetRegistryCenter().Values();
    // Each stored key is added to the list, and the combo box mirrors the list position by
    // position.
    for (int position = 0; position < recent_.MaxCount; ++position) {
        recent_.Add(VarToStr(values.GetValue(RecentKey(position))));
        folder_->addItem(ToQString(recent_[position]));
    }
    // Without a remembered folder, the edit text proposes the default under Documents.
    folder_->setEditText(ToQString(recent_[0].empty() ? DefaultFolder() : recent_[0]));
    keepParameters_->setChecked(VarToBool(values.GetValue("ExportKeepParameters")));
    SetRunning(false);

    connect(folder_, &QComboBox::editTextChanged, this,
            [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
    connect(browse_, &QToolButton::clicked, this, &TExportForm::Browse);
    connect(ok_, &QPushButton::clicked, this, &TExportForm::RunExport);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(stop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
}

void TExportForm::SetRunning(bool running) {
    ok_->setVisible(!running);
    cancel_->setVisible(!running);
    stop_->setVisible(running);
    progress_->setVisible(running);
    folder_->setEnabled(!running);
    browse_->setEnabled(!running);
    keepParameters_->setEnabled(!running);
}

void TExportForm::Browse() {
    std::string chosen = services_.Prompter.SelectFolder("Select folder to export reports",
                                                         ToStdString(folder_->currentText()));
    if (chosen.empty())
        return;
    // The chosen folder always ends with a slash.
    if (!chosen.ends_with('/'))
        chosen += '/';
    folder_->setEditText(ToQString(chosen));
}

void TExportForm::RunExport() {
    const std::string folder = ToStdString(folder_->currentText());
    TUserPrompter& prompter = services_.Prompter;
    THtmlExportHooks hooks;
    hooks.WriteChart = [](const TReport& report, const std::string& caption, const std::string& fileName) {
        return WriteChartPicture(report, caption, fileName);
    };
    hooks.Step = [this](int done, int total) {
        // With a total of 5 the range is 0..4, so a done value of 4 fills the bar.
        progress_->setMaximum(total - 1);
        progress_->setValue(done);
        // Handling events here is what lets a click on Stop set stopRequested_ during the export;
        // after that click the hook returns false.
        QApplication::processEvents();
        return !stopRequested_;
    };
    hooks.AskDeleteOldReports = [&prompter](const std::string& question) {
        const TYesNoCancel answer = prompter.AskYesNoCancel(question);
        // Yes maps to 1, No to 0 and Cancel to -1.
        return answer == TYesNoCancel::Yes ? 1 : answer == TYesNoCancel::No ? 0 : -1;
    };
    hooks.ContinueAfterError = [&prompter](const std::string& question) {
        return prompter.AskYesNo(question);
    };

    const TReport* active = source_.ActiveReport();
    // The parameters are copied from the active report, or are empty when no report is open.
    const TParamList current = active ? active->Params : TParamList();
    stopRequested_ = false;
    SetRunning(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TExportOutcome outcome = TExportOutcome::Stopped;
    try {
        THtmlExport exporter(source_.ReportWindow(), registry_, active ? active->Model() : nullptr,
                             &source_.Bookmarks(), std::move(hooks));
        outcome = exporter.Run(folder, current, keepParameters_->isChecked());
    } catch (const std::exception& error) {
        // The wait cursor is lifted while the error box shows and is set again afterwards, so the
        // single restore below still balances it.
        QApplication::restoreOverrideCursor();
        prompter.ShowError(error.what());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    progress_->setValue(0);
    SetRunning(false);
    // An exception leaves the outcome at Stopped, so a failed export, like a stopped one, keeps
    // the dialog open.
    if (outcome != TExportOutcome::Done)
        return;
    // The site's entry page, index.html, is opened from the chosen folder before the dialog
    // accepts.
    services_.Shell.OpenFile(
        ToStdString(QDir(ToQString(folder)).absoluteFilePath(QStringLiteral("index.html"))));
    accept();
}

void TExportForm::SaveChoices() {
    recent_.AddRecent(ToStdString(folder_->currentText()));
    TKeyValues& values = GetRegistryCenter().Values();
    for (int position = 0; position < recent_.MaxCount; ++position)
        values.SetValue(RecentKey(position), position < recent_.Count() ? recent_[position] : std::string());
    values.SetValue("ExportKeepParameters", keepParameters_->isChecked());
}

bool ExportReports(TActiveReportSource& source, TAppServices& services, const TReportRegistry& registry,
                   QWidget* parent) {
    TExportForm form(source, services, registry, parent);
    // Choices are stored only when the dialog ended with a completed export.
    if (form.exec() != QDialog::Accepted)
        return false;
    form.SaveChoices();
    return true;
}

} // namespace qfo
