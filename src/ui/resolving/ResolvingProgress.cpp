/*
 * Runs one resolving run behind a modal progress window, plus the free helpers built around it.
 * TResolvingRun does the lookups on its workers. The dialog starts the run when it is first shown,
 * and a 20 ms timer then polls it: ApplyFinished writes the finished outcomes into the cache on
 * the main thread, each outcome is shown in the labels and the bar, and once the workers have
 * ended after being cancelled or finishing, Finish joins them and closes. ResolveList shows this
 * window, and FinishResolving reclassifies robots and saves the cache. The other helpers resolve
 * one entry or a list of clients, or send a typed name.
 */
#include "ui/resolving/ResolvingProgress.h"

#include "loading/resolving/ResolveSelection.h"
#include "model/Globals.h"
#include "model/QuarryModel.h"
#include "model/RegistryCenter.h"
#include "model/ResolvedDomainList.h"
#include "model/SettingValue.h"
#include "platform/DataFolders.h"
#include "platform/DateTime.h"
#include "platform/Prompter.h"
#include "ui/services/AppServices.h"
#include "ui/services/Help.h"
#include "ui/widgets/QtText.h"
#include "ui_ResolvingProgress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace qfo {

TResolvingSettings ResolvingSettingsFromStore(THostResolver resolver) {
    TResolvingSettings settings;
    settings.Resolver = std::move(resolver);
    // The lookup prefix is built from the "ResolvingURL" setting, which is read again on each
    // call.
    settings.LookupPrefix =
        ResolvingLookupPrefix(VarToStr(GetRegistryCenter().Values().GetValue("ResolvingURL")));
    // A service that does not answer must not hold a worker for a minute.
    settings.Network.ConnectTimeoutSeconds = 10;
    settings.Network.LowSpeedTimeSeconds = 10;
    return settings;
}

TResolvingProgress::TResolvingProgress(std::vector<TResolvedDomainItem*> entries, TResolvingSettings settings,
                                       TAppServices& services, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::ResolvingProgress>())
    , services_(services)
    , run_(std::make_unique<TResolvingRun>(std::move(entries), std::move(settings)))
    , timer_(new QTimer(this)) {
    ui_->setupUi(this);
    // The range runs from 0 to Total, and each ShowResult adds one, so the bar is full only when
    // every entry has an outcome.
    ui_->progressBar->setRange(0, static_cast<int>(run_->Total()));
    ui_->progressBar->setValue(0);
    ui_->soundCheck->setChecked(
        VarToBool(GetRegistryCenter().Values().GetValue("PlaySoundWhenResolvingDone")));
    // The setting is written on every toggle, so the next run starts with the same choice.
    connect(ui_->soundCheck, &QCheckBox::toggled, this, [](bool checked) {
        GetRegistryCenter().Values().SetValue("PlaySoundWhenResolvingDone", checked);
    });
    cancelButton_ = ui_->buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancelButton_->setObjectName("Button1");
    connect(cancelButton_, &QPushButton::clicked, this, &TResolvingProgress::Button1Click);

    // At 20 ms the timer polls up to 50 times a second.
    timer_->setInterval(20);
    connect(timer_, &QTimer::timeout, this, &TResolvingProgress::Poll);
}

TResolvingProgress::~TResolvingProgress() = default;

void TResolvingProgress::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Start is guarded by started_, so showing the window again does not start a second run.
    Start();
}

void TResolvingProgress::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1)
        ShowHelpTopic(services_, ResolvingHelp);
    else
        QDialog::keyPressEvent(event);
}

void TResolvingProgress::Start() {
    if (started_)
        return;
    started_ = true;
    run_->Start();
    // The first poll comes from the timer, so that a run already over cannot close the window while it is
    // still being shown: the modal run would then wait for a close that never comes.
    timer_->start();
}

void TResolvingProgress::Poll() {
    // The outcomes are applied with Now() rounded down to a whole number.
    for (const auto& outcome : run_->ApplyFinished(std::floor(Now())))
        ShowResult(outcome);
    // A cancelled run still waits until its workers have ended, so the Join in Finish does not
    // block the window.
    if (run_->WorkersEnded() && (run_->Cancelled() || run_->Done()))
        Finish();
}

void TResolvingProgress::ShowResult(const TResolvedOutcome& outcome) {
    ui_->entryLabel->setText(outcome.Successful ? ToQString(outcome.Entry->HostName())
                                                : ToQString(IPToStr(outcome.Entry->Address)));
    ui_->countLabel->setText(QString("%1/%2").arg(run_->Successes() + run_->Failures()).arg(run_->Total()));
    ui_->successLabel->setText(
        QString("Successful/Unsuccessful: %1/%2").arg(run_->Successes()).arg(run_->Failures()));
    ui_->progressBar->setValue(ui_->progressBar->value() + 1);
}

void TResolvingProgress::Finish() {
    timer_->stop();
    run_->Join();
    // After a completed run with the sound box on, the window stays open: it beeps, alerts, and
    // turns the button into Close. Otherwise it closes at once, Rejected when the run was
    // cancelled and Accepted when not.
    if (!run_->Cancelled() && ui_->soundCheck->isChecked()) {
        QApplication::beep();
        QApplication::alert(this);
        cancelButton_->setText("Close");
        return;
    }
    done(run_->Cancelled() ? QDialog::Rejected : QDialog::Accepted);
}

void TResolvingProgress::Button1Click() {
    // The button's text "Close", set by Finish, is the only sign that the run is over.
    if (cancelButton_->text() == "Close") {
        accept();
        return;
    }
    // Cancel does not close the window; Poll closes it once the workers have ended.
    run_->Cancel();
    ui_->countLabel->setText("Canceling... It could take few seconds");
}

void TResolvingProgress::reject() {
    // Escape and the close button cancel; the window closes once the workers have stopped.
    if (cancelButton_->text() == "Close" || !started_) {
        QDialog::reject();
        return;
    }
    Button1Click();
}

void ResolveList(QWidget* parent, TAppServices& services, std::vector<TResolvedDomainItem*> entries) {
    if (entries.empty())
        return; // nothing to wait for: no window flashes up
    // The settings are read from the store for each run, together with the services' resolver.
    TResolvingProgress window(std::move(entries), ResolvingSettingsFromStore(services.HostResolver), services,
                              parent);
    window.exec();
}

void FinishResolving(TPrompter& prompter) {
    // CurrentModel may be null, for example when no project is open; the cache is saved even then.
    if (CurrentModel)
        CurrentModel->ReclassifyRobots();
    ResolvedDomains.SaveToFile(GetResolvedDomainsFileName());
    // The write is short; waiting for it lets a failure be told while the user still knows what it is about.
    ResolvedDomains.WaitForSaving();
    // TakeSaveError hands the error over once; an empty string means the save succeeded.
    if (const std::string error = ResolvedDomains.TakeSaveError(); !error.empty())
        prompter.ShowError(error);
}

void SendTypedHostName(TAppServices& services, const TResolvedDomainItem& entry) {
    const std::string url = VarToStr(GetRegistryCenter().Values().GetValue("ResolvingURL"));
    // With no service configured, nothing is sent and nothing is shown.
    if (url.empty())
        return;
    try {
        // A false result is shown with a fixed text, and a thrown error with its own message.
        if (!SendManualHostName(url, IPToStr(entry.Address), entry.HostName(),
                                ResolvingSettingsFromStore(services.HostResolver).Network))
            services.Prompter.ShowError("Error while trying to send new domain name to web server");
    } catch (const std::exception& error) {
        services.Prompter.ShowError(error.what());
    }
}

bool EditHostName(TAppServices& services, TResolvedDomainItem& entry) {
    std::string name = entry.HostName();
    if (!services.Prompter.InputQuery("Manually edit host name",
                                      "Please enter your description for this host", name))
        return false;
    // Only a name that SetTypedHostName accepts as set is sent, but the cache is saved whenever
    // the user pressed OK.
    if (SetTypedHostName(entry, std::move(name)))
        SendTypedHostName(services, entry);
    FinishResolving(services.Prompter);
    return true;
}

void ResolveItem(QWidget* parent, TAppServices& services, TResolvedDomainItem& entry) {
    ResolveList(parent, services, {&entry});
    FinishResolving(services.Prompter);
}

void ResolveDomains(QWidget* parent, TAppServices& services, std::span<const TDomainItem* const> clients,
                    bool onlyUnresolved) {
    const auto& values = GetRegistryCenter().Values();
    // always is true only when a service URL is set and "ResolvingAlways" is on.
    const bool always =
        !VarToStr(values.GetValue("ResolvingURL")).empty() && VarToBool(values.GetValue("ResolvingAlways"));
    ResolveList(parent, services, EntriesToResolve(clients, onlyUnresolved, always));
    FinishResolving(services.Prompter);
}

} // namespace qfo
