#include "ui/output/ExportForm.h"

#include "model/RegistryCenter.h"
#include "reports/HtmlExport.h"
#include "reports/Report.h"
#include "ui/output/ActiveReportSource.h"
#include "ui/services/AppServices.h"
#include "ui/widgets/ChartPicture.h"
#include "ui/widgets/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <stdexcept>

namespace qfo {

namespace {

std::string RecentKey(int position) {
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
    , registry_(registry)
    , folder_(new QComboBox(this))
    , browse_(new QToolButton(this))
    , keep_(new QCheckBox(QStringLiteral("Keep current parameters while exporting"), this))
    , ok_(new QPushButton(QStringLiteral("&Ok"), this))
    , cancel_(new QPushButton(QStringLiteral("&Cancel"), this))
    , stop_(new QPushButton(QStringLiteral("&Stop"), this))
    , progress_(new QProgressBar(this)) {
    setWindowTitle(QStringLiteral("Export"));
    folder_->setEditable(true);
    folder_->setToolTip(QStringLiteral("Folder where your log files are located"));
    folder_->setMinimumWidth(360);
    browse_->setText(QStringLiteral("..."));
    browse_->setToolTip(QStringLiteral("Browse for folder"));

    TKeyValues& values = GetRegistryCenter().Values();
    for (int position = 0; position < recent_.MaxCount; ++position) {
        recent_.Add(VarToStr(values.GetValue(RecentKey(position))));
        folder_->addItem(ToQString(recent_[position]));
    }
    folder_->setEditText(ToQString(recent_[0].empty() ? DefaultFolder() : recent_[0]));
    keep_->setChecked(VarToBool(values.GetValue("ExportKeepParameters")));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Export folder"), this), 0, 0, 1, 2);
    layout->addWidget(folder_, 1, 0);
    layout->addWidget(browse_, 1, 1);
    layout->addWidget(keep_, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(stop_);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->addWidget(progress_, 4, 0, 1, 2);
    ok_->setDefault(true);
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
    keep_->setEnabled(!running);
}

void TExportForm::Browse() {
    std::string chosen = services_.Prompter.SelectFolder("Select folder to export reports",
                                                         ToStdString(folder_->currentText()));
    if (chosen.empty())
        return;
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
        progress_->setMaximum(total - 1);
        progress_->setValue(done);
        QApplication::processEvents();
        return !stopRequested_;
    };
    hooks.AskDeleteOldReports = [&prompter](const std::string& question) {
        const TYesNoCancel answer = prompter.AskYesNoCancel(question);
        return answer == TYesNoCancel::Yes ? 1 : answer == TYesNoCancel::No ? 0 : -1;
    };
    hooks.ContinueAfterError = [&prompter](const std::string& question) {
        return prompter.AskYesNo(question);
    };

    const TReport* active = source_.ActiveReport();
    const TParamList current = active ? active->Params : TParamList();
    stopRequested_ = false;
    SetRunning(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TExportOutcome outcome = TExportOutcome::Stopped;
    try {
        THtmlExport exporter(source_.ReportWindow(), registry_, &source_.Bookmarks(), std::move(hooks));
        outcome = exporter.Run(folder, current, keep_->isChecked());
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        prompter.ShowError(error.what());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    progress_->setValue(0);
    SetRunning(false);
    if (outcome != TExportOutcome::Done)
        return;
    services_.Shell.OpenFile(
        ToStdString(QDir(ToQString(folder)).absoluteFilePath(QStringLiteral("index.html"))));
    accept();
}

void TExportForm::SaveChoices() {
    recent_.AddRecent(ToStdString(folder_->currentText()));
    TKeyValues& values = GetRegistryCenter().Values();
    for (int position = 0; position < recent_.MaxCount; ++position)
        values.SetValue(RecentKey(position), position < recent_.Count() ? recent_[position] : std::string());
    values.SetValue("ExportKeepParameters", keep_->isChecked());
}

bool ExportReports(TActiveReportSource& source, TAppServices& services, const TReportRegistry& registry,
                   QWidget* parent) {
    TExportForm form(source, services, registry, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.SaveChoices();
    return true;
}

} // namespace qfo
