#pragma once

#include "loading/resolving/ResolvingRun.h"

#include <QDialog>
#include <memory>
#include <span>
#include <vector>

class QPushButton;
class QTimer;

namespace Ui {
class ResolvingProgress;
}

namespace qfo {

class TDomainItem;
class TPrompter;
struct TAppServices;

// The settings of a run from the settings store: the web service, then the resolver.
TResolvingSettings ResolvingSettingsFromStore(THostResolver resolver);

// The window "Resolving..." of one run. The lookups run on the run's workers; a timer on the main thread
// writes their names into the cache, so the window never waits on a lookup.
class TResolvingProgress final : public QDialog {
    Q_OBJECT
public:
    TResolvingProgress(std::vector<TResolvedDomainItem*> entries, TResolvingSettings settings,
                       TAppServices& services, QWidget* parent = nullptr);
    ~TResolvingProgress() override;

    void Start();
    const TResolvingRun& Run() const { return *run_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void Poll();
    void ShowResult(const TResolvedOutcome& outcome);
    void Finish();
    void Button1Click();

    std::unique_ptr<Ui::ResolvingProgress> ui_;
    TAppServices& services_;
    std::unique_ptr<TResolvingRun> run_;
    bool started_ = false;
    QPushButton* cancelButton_ = nullptr;
    QTimer* timer_;
};

// Resolves the entries in the modal window; the caller finishes afterwards.
void ResolveList(QWidget* parent, TAppServices& services, std::vector<TResolvedDomainItem*> entries);
// After resolving: robot verdicts decide again with the new names, and "domains.dat" is saved; a failed
// write is told (the old file stays whole).
void FinishResolving(TPrompter& prompter);
// Tells the web service of the resolving settings, when there is one, the name a user typed for the entry;
// a refusal or a failed request is told.
void SendTypedHostName(TAppServices& services, const TResolvedDomainItem& entry);
// "Manually edit host name": the user types the entry's name, which the web service is told of; the cache is
// saved. False when the user cancelled.
bool EditHostName(TAppServices& services, TResolvedDomainItem& entry);
// Resolves one entry and finishes.
void ResolveItem(QWidget* parent, TAppServices& services, TResolvedDomainItem& entry);
// Resolves the cache entries of the clients (see EntriesToResolve) and finishes.
void ResolveDomains(QWidget* parent, TAppServices& services, std::span<const TDomainItem* const> clients,
                    bool onlyUnresolved);

} // namespace qfo
