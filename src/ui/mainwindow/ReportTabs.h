#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QIcon;
class QMenu;
class QTabBar;
class QWidget;

namespace qfo {

class TQuarryModel;
class TReport;
class TReportManager;
class TReportRegistry;
class TReportWindow;

// The report tabs: one report manager with its history per tab, the tab bar that names them, and the back and
// forward menus that list the active tab's history.
class TReportTabs final : public QObject {
public:
    // The bar names the tabs; the actions go back and forward in the active tab's history.
    struct TControls {
        QTabBar* Bar;
        QAction* Back;
        QAction* Forward;
    };
    // showError: a report failed to show; changed: the active tab or the report on show changed. The history
    // menus belong to the parent.
    TReportTabs(TControls controls, TReportWindow& window, const TReportRegistry& registry,
                std::function<void(const std::string&)> showError, std::function<void()> changed,
                QWidget* parent);
    ~TReportTabs() override;

    TReportManager& Active() const;
    int Count() const { return static_cast<int>(managers_.size()); }
    // A new tab after the others becomes the active one; the report on show hides.
    TReportManager& Add();
    // Every tab's reports are computed over the model from now on.
    void HandModel(TQuarryModel* model);
    // Every tab goes, with its reports.
    void FreeAll();
    // Closes the active tab unless it is the last one.
    void CloseActive();
    void Activate(int index);
    // A new tab opens the active report again.
    void DuplicateActive();
    // The tabs that show the report take its caption and picture.
    void NameTabsOf(const TReport& report, const QIcon& icon);
    // The back and forward menus and hints follow the active tab's history; a disabled action lists none.
    void UpdateHistoryMenus();
    // The drop-down menus of the back and forward buttons.
    QMenu* BackMenu() const { return backMenu_; }
    QMenu* ForwardMenu() const { return forwardMenu_; }

private:
    void Moved(int from, int to);

    TControls controls_;
    QMenu* backMenu_;
    QMenu* forwardMenu_;
    TReportWindow& window_;
    const TReportRegistry& registry_;
    std::function<void(const std::string&)> showError_;
    std::function<void()> changed_;
    std::vector<std::unique_ptr<TReportManager>> managers_;
    int activeTab_ = 0;
};

} // namespace qfo
