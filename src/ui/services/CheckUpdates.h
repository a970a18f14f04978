#pragma once

#include "platform/Tasks.h"
#include "platform/UpdateInfo.h"

#include <QDialog>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class CheckUpdates;
}

namespace qfo {

struct TAppServices;
class TUpdateChecker;

// Asks the maker's update page whether a newer version exists and, when the user wants it, downloads its
// installer into the common data folder's "Update" folder. The installer is never started: once its checksum
// is verified the user is told where it is. The network work runs on the task pool; its results and progress
// come back to the dialog as queued calls. The silent check (at start-up) closes without a message when
// there is no update or the page cannot be read.
class TfrmCheckUpdates final : public QDialog {
    Q_OBJECT
public:
    TfrmCheckUpdates(QWidget* parent, TAppServices& services, TUpdateChecker& checker, bool silent);
    // Stops the transfer that runs and waits for its end.
    ~TfrmCheckUpdates() override;

    bool Silent() const { return silent_; }
    bool Downloading() const { return downloading_; }
    // Reads the update page; runs once, 500 ms after the dialog shows.
    void StartCheck();
    // Closing in any way stops the transfer.
    void done(int result) override;

private:
    void InfoRead(const TUpdateInfo& info);
    void UpdateAvailable(const TUpdateInfo& info);
    void BeforeDownload(const TUpdateInfo& info);
    void DownloadProgress(std::int64_t received, std::int64_t total);
    void AfterDownload(const std::filesystem::path& file);
    void DownloadError(const std::string& message);
    void CloseBtnClick();
    // Runs the work on the task pool; its outcome reaches the dialog through queued calls.
    void RunInBackground(std::function<void()> work);
    // Queues a call on the dialog's thread, dropped once the dialog has closed.
    void Later(std::function<void()> call);

    std::unique_ptr<Ui::CheckUpdates> ui_;
    TAppServices& services_;
    TUpdateChecker& checker_;
    const bool silent_;
    // The update page, asked about the running version.
    const std::string address_;
    bool downloading_ = false;
    bool errorDetached_ = false;
    std::atomic<bool> stop_ = false;
    TTask work_;
};

// Shows the update check modally and returns its result.
int CheckForUpdates(QWidget* parent, TAppServices& services, bool silent);

} // namespace qfo
