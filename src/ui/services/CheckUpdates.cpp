/*
 * Checks for a newer program version and offers to download it. Half a second after construction,
 * StartCheck reads the update information on a background job held in work_. Each result comes
 * back to the main thread through Later, which drops it once stop_ is set. InfoRead either offers
 * the new version or reports that the current one is the latest (a silent check just closes).
 * BeforeDownload starts the download, posting progress back, and AfterDownload offers to open the
 * folder. Errors thrown in the background reach DownloadError, which shows at most one. Every
 * close goes through done, which sets stop_; stop_ is also what the checker's progress callbacks
 * return.
 */
#include "ui/services/CheckUpdates.h"

#include "model/RegistryCenter.h"
#include "platform/DataFolders.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/Locale.h"
#include "platform/UpdateChecker.h"
#include "ui/services/AppServices.h"
#include "ui/services/ProgramVersion.h"
#include "ui/widgets/QtText.h"
#include "ui_CheckUpdates.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace qfo {
namespace {

constexpr const char* NewVersionQuestion =
    "A new version is available for download at our web site.\n\nDo you want to download it now?";
constexpr const char* AbortQuestion = "Are you sure you want to abort downloading?";
constexpr const char* WebError = "Error accessing data from the web!";

// Long addresses and file names are shortened in the middle to fit the dialog.
QString Shortened(const QLabel& label, const std::string& text) {
    // The text is elided in the middle to the label's width, but never narrower than 360 pixels,
    // so a label that is not yet laid out still shows readable text.
    return label.fontMetrics().elidedText(ToQString(text), Qt::ElideMiddle, std::max(label.width(), 360));
}

long long Kilobytes(std::int64_t bytes) {
    // The value is rounded to the nearest kilobyte; for example, 1536 bytes → 1.5 → 2.
    return std::llround(static_cast<double>(bytes) / 1024);
}

} // namespace

TfrmCheckUpdates::TfrmCheckUpdates(QWidget* parent, TAppServices& services, TUpdateChecker& checker,
                                   bool silent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::CheckUpdates>())
    , services_(services)
    , checker_(checker)
    , silent_(silent)
    , address_(UpdateInfoAddress(VarToStr(GetRegistryCenter().Values().GetValue("UpdateInfoURL")),
                                 GetVersionText())) {
    ui_->setupUi(this);
    ui_->FileLabel->setText(Shortened(*ui_->FileLabel, address_));
    ui_->FileLabel->setToolTip(ToQString(address_));
    ui_->CurrentVersionLabel->setText(ui_->CurrentVersionLabel->text() + ToQString(GetVersionText()));
    connect(ui_->CloseBtn, &QPushButton::clicked, this, &TfrmCheckUpdates::CloseBtnClick);
    // With this as the context, the shot is dropped if the dialog is destroyed first.
    QTimer::singleShot(500, this, &TfrmCheckUpdates::StartCheck);
}

TfrmCheckUpdates::~TfrmCheckUpdates() {
    // stop_ is set before the work is dropped, so that progress callbacks return stop and queued
    // calls do nothing.
    stop_ = true;
    work_.Drop();
}

void TfrmCheckUpdates::StartCheck() {
    // This covers the dialog being closed during the 500 ms delay.
    if (stop_)
        return;
    // A check that fails counts as done too, so the automatic check runs at most once a day.
    GetRegistryCenter().Values().SetValue("LastAutoCheck", Now());
    RunInBackground([this] {
        TUpdateInfo info =
            checker_.ReadInfo(address_, [this](std::int64_t, std::int64_t) { return stop_.load(); });
        Later([this, info] { InfoRead(info); });
    });
}

void TfrmCheckUpdates::InfoRead(const TUpdateInfo& info) {
    // A version that is not newer closes a silent check without a message.
    if (IsNewerVersion(info, GetVersionText())) {
        UpdateAvailable(info);
        return;
    }
    if (silent_) {
        reject();
        return;
    }
    ui_->NewVersionLabel->setText("You have the latest version");
    ui_->NewVersionLabel->show();
    ui_->CloseBtn->setText("&Close");
}

void TfrmCheckUpdates::UpdateAvailable(const TUpdateInfo& info) {
    QString text = "New version: " + ToQString(info.Version);
    // A Date of 0 means no date is shown.
    if (info.Date != 0)
        text += " (" + ToQString(Locale().FormatShortDate(info.Date)) + ")";
    ui_->NewVersionLabel->setText(text);
    ui_->NewVersionLabel->show();
    if (!services_.Prompter.AskYesNo(NewVersionQuestion)) {
        reject();
        return;
    }
    BeforeDownload(info);
}

void TfrmCheckUpdates::BeforeDownload(const TUpdateInfo& info) {
    const std::filesystem::path folder = std::filesystem::path(GetCommonDataFolder()) / "Update";
    std::filesystem::path target;
    try {
        // A target that cannot be made is reported through DownloadError before any download
        // controls appear.
        target = UpdateFileTarget(info, folder);
    } catch (const std::exception& error) {
        DownloadError(error.what());
        return;
    }
    // While downloading_ is set, Close first asks whether to abort.
    downloading_ = true;
    ui_->StatusLabel->setText("Downloading...");
    ui_->FileLabel->setText(Shortened(*ui_->FileLabel, target.string()));
    ui_->FileLabel->setToolTip(ToQString(target.string()));
    ui_->ProgressBar1->setValue(0);
    ui_->ProgressBar1->show();
    ui_->ProgressLabel->show();
    RunInBackground([this, info, folder] {
        // shown belongs to the worker thread; progress is posted only when received changes, so
        // repeated reports of 4096 bytes post once.
        std::int64_t shown = -1;
        const std::filesystem::path file =
            checker_.Download(info, folder, [this, &shown](std::int64_t received, std::int64_t total) {
                // The transfer reports far more often than anything changes.
                if (received != shown)
                    Later([this, received, total] { DownloadProgress(received, total); });
                shown = received;
                return stop_.load();
            });
        Later([this, file] { AfterDownload(file); });
    });
}

void TfrmCheckUpdates::DownloadProgress(std::int64_t received, std::int64_t total) {
    // For example, 512000 of 1024000 gives 50. When the total is 0 or less the value is 0, which
    // never exceeds the bar, so nothing is shown.
    const int percent =
        total > 0
            ? static_cast<int>(std::lround(static_cast<double>(received) / static_cast<double>(total) * 100))
            : 0;
    // Only a rising percent updates the label and the bar, so they change at most about 100 times.
    if (percent <= ui_->ProgressBar1->value())
        return;
    ui_->ProgressLabel->setText(QString::number(Kilobytes(received)) + " / " +
                                QString::number(Kilobytes(total)) + " KB");
    ui_->ProgressBar1->setValue(percent);
}

void TfrmCheckUpdates::AfterDownload(const std::filesystem::path& file) {
    downloading_ = false;
    ui_->ProgressBar1->hide();
    ui_->ProgressLabel->hide();
    ui_->StatusLabel->setText("Download complete");
    ui_->CloseBtn->setText("&Close");
    if (services_.Prompter.AskYesNo(
            "The new version was downloaded and its checksum verified:\n" + file.string() +
            "\n\nClose Quarry Fen Orbit and run this file to install it. Do you want to "
            "open its folder now?"))
        services_.Shell.OpenFolder(file.parent_path().string());
    accept();
}

void TfrmCheckUpdates::DownloadError(const std::string& message) {
    downloading_ = false;
    // Only the first error is handled, and none is handled after a close, since every close sets
    // errorDetached_.
    if (errorDetached_)
        return;
    errorDetached_ = true;
    if (silent_) {
        reject();
        return;
    }
    ui_->ProgressBar1->hide();
    ui_->ProgressLabel->hide();
    ui_->StatusLabel->setText(WebError);
    ui_->CloseBtn->setText("&Close");
    services_.Prompter.ShowError(std::string(WebError) + "\n\n" + message);
}

void TfrmCheckUpdates::CloseBtnClick() {
    // While a download runs, answering No keeps both the download and the dialog going.
    if (downloading_ && !services_.Prompter.AskYesNo(AbortQuestion))
        return;
    errorDetached_ = true;
    reject();
}

void TfrmCheckUpdates::done(int result) {
    // accept, reject and every other close end here, so stop_ is always set when the dialog
    // closes.
    errorDetached_ = true;
    stop_ = true;
    QDialog::done(result);
}

void TfrmCheckUpdates::RunInBackground(std::function<void()> work) {
    // Only one job runs at a time: any earlier one is dropped before the new one is posted.
    work_.Drop();
    work_.Post([this, work = std::move(work)] {
        try {
            work();
        } catch (const EAbort&) {
            // Stopped by closing the dialog: nobody waits for an answer.
        } catch (const std::exception& error) {
            // The message is copied into a string because the exception object is gone once the
            // catch ends.
            Later([this, message = std::string(error.what())] { DownloadError(message); });
        }
    });
}

void TfrmCheckUpdates::Later(std::function<void()> call) {
    // An answer that arrives after the dialog was closed asks and shows nothing.
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            if (!stop_)
                call();
        },
        Qt::QueuedConnection);
}

int CheckForUpdates(QWidget* parent, TAppServices& services, bool silent) {
    // With no checker, for example in window tests, the result is Rejected and no dialog is made.
    if (!services.UpdateChecker)
        return QDialog::Rejected;
    TfrmCheckUpdates dialog(parent, services, *services.UpdateChecker, silent);
    return dialog.exec();
}

} // namespace qfo
