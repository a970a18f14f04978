#pragma once

#include "loading/resolving/ResolveSelection.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace Ui {
class ResolvingForm;
}

namespace qfo {

class TResolvedDomainList;
class TResolvedDomainsModel;
struct TAppServices;

// The window "Resolved IP addresses": the whole reverse-DNS cache, and commands that resolve a chosen group
// of entries or the selected ones, clear them or edit a name. The caller finishes resolving after it closes.
class TResolvingForm final : public QDialog {
    Q_OBJECT
public:
    // `resolve` runs a resolving run over the entries (the modal progress window in the program).
    using TResolve = std::function<void(std::vector<TResolvedDomainItem*>)>;
    TResolvingForm(TResolvedDomainList& cache, TAppServices& services, TResolve resolve,
                   QWidget* parent = nullptr);
    ~TResolvingForm() override;

    // The choice the status and date boxes make.
    TResolveChoice Choice() const;
    void Button3Click();
    void ResolveSelected1Click();
    void ClearSelected1Click();
    void Manuallyedit1Click();
    QMenu* PopupMenu() const { return entryMenu_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<TResolvedDomainItem*> SelectedEntries() const;
    void CheckBox1Click();
    void PopupMenu1Popup();
    // Tells the web service a typed name, when one is set.
    void SendHostName(TResolvedDomainItem* entry);

    std::unique_ptr<Ui::ResolvingForm> ui_;
    TResolvedDomainList& cache_;
    TAppServices& services_;
    TResolve resolve_;
    TResolvedDomainsModel* model_;
    QMenu* entryMenu_;
};

// The host resolving tool: the window, then resolving is finished (robots, "domains.dat").
void ShowResolvingForm(QWidget* parent, TAppServices& services);

} // namespace qfo
