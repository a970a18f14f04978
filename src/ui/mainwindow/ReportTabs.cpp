/*
 * Keeps one report manager per tab, in the same order as the tab bar's tabs, with activeTab_ as
 * the index of the shown one. The bar's currentChanged and tabMoved signals drive Activate and
 * Moved. Changes this class makes to the bar itself run under a QSignalBlocker so they do not
 * re-enter Activate. A switch hides the old tab's report before showing the new tab's current
 * entry, and each switch or history jump ends with the changed_ callback. The back and forward
 * menus are rebuilt from the active manager's history descriptions.
 */
#include "ui/mainwindow/ReportTabs.h"

#include "model/QuarryModel.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "reports/SortRoom.h"
#include "ui/widgets/QtText.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>

namespace qfo {
namespace {

constexpr int MaxHistoryItems = 10;

} // namespace

TReportTabs::TReportTabs(TControls controls, TReportWindow& window, const TReportRegistry& registry,
                         std::function<void(const std::string&)> showError, std::function<void()> changed,
                         QWidget* parent)
    : QObject(parent)
    , controls_(controls)
    , backMenu_(new QMenu(parent))
    , forwardMenu_(new QMenu(parent))
    , window_(window)
    , registry_(registry)
    , showError_(std::move(showError))
    , changed_(std::move(changed)) {
    connect(controls_.Bar, &QTabBar::currentChanged, this, [this](int index) { Activate(index); });
    connect(controls_.Bar, &QTabBar::tabMoved, this, [this](int from, int to) { Moved(from, to); });
}

TReportTabs::~TReportTabs() = default;

TReportManager& TReportTabs::Active() const {
    // at() throws std::out_of_range when there are no tabs or activeTab_ is -1.
    return *managers_.at(static_cast<std::size_t>(activeTab_));
}

TReportManager& TReportTabs::Add() {
    // The report on show is hidden before the new manager takes over. The emptiness check is
    // needed because Active() would throw on an empty list.
    if (!managers_.empty())
        if (TReport* shown = Active().GetActiveReport())
            shown->Hide();
    managers_.push_back(std::make_unique<TReportManager>(window_, registry_, CurrentModel.get()));
    activeTab_ = static_cast<int>(managers_.size()) - 1;
    // Without the blocker, addTab and setCurrentIndex would emit currentChanged, and Activate
    // would show the fresh, empty manager's entry.
    const QSignalBlocker block(controls_.Bar);
    controls_.Bar->addTab(" ");
    controls_.Bar->setCurrentIndex(activeTab_);
    return *managers_.back();
}

void TReportTabs::HandModel(TQuarryModel* model) {
    for (const auto& manager : managers_)
        manager->SetModel(model);
}

void TReportTabs::FreeAll() {
    const QSignalBlocker block(controls_.Bar);
    while (controls_.Bar->count() > 0)
        controls_.Bar->removeTab(0);
    managers_.clear();
    activeTab_ = 0;
    // The next reports sort the lists of another model, or none.
    FreeKeptSortRoom();
}

void TReportTabs::CloseActive() {
    // The last tab always stays, so Active() keeps a manager to return.
    if (managers_.size() < 2)
        return;
    const int closing = activeTab_;
    managers_.erase(managers_.begin() + closing);
    {
        const QSignalBlocker block(controls_.Bar);
        controls_.Bar->removeTab(closing);
    }
    // Setting -1 makes Activate treat any index as a change and skip hiding a report of the
    // manager that was just erased. It then activates whichever tab the bar made current after the
    // removal.
    activeTab_ = -1;
    Activate(controls_.Bar->currentIndex());
}

void TReportTabs::Activate(int index) {
    // Indexes out of range and the tab already active are ignored. A failure to show is reported
    // through showError_, yet changed_ still runs.
    if (index < 0 || index >= Count() || index == activeTab_)
        return;
    if (activeTab_ >= 0 && activeTab_ < Count())
        if (TReport* shown = Active().GetActiveReport())
            shown->Hide();
    activeTab_ = index;
    try {
        Active().ShowCurrentEntry();
    } catch (const std::exception& error) {
        showError_(error.what());
    }
    changed_();
}

void TReportTabs::DuplicateActive() {
    TReport* report = Active().GetActiveReport();
    if (!report)
        return;
    // The parameters are copied before Add, which hides this report.
    TParamList list = report->Params;
    Add();
    // The static flag is set only around this ShowReport call. It is cleared again even after an
    // error, because the catch returns control here.
    TReportManager::SkipNewTabOnce = true;
    try {
        Active().ShowReport(list);
    } catch (const std::exception& error) {
        showError_(error.what());
    }
    TReportManager::SkipNewTabOnce = false;
}

void TReportTabs::Moved(int from, int to) {
    // This repeats the bar's drag on managers_, so tab i still maps to managers_[i]: moving 0 to 2
    // turns [A,B,C] into [B,C,A]. activeTab_ is re-read from the bar because the current tab may
    // have shifted.
    auto manager = std::move(managers_[static_cast<std::size_t>(from)]);
    managers_.erase(managers_.begin() + from);
    managers_.insert(managers_.begin() + to, std::move(manager));
    activeTab_ = controls_.Bar->currentIndex();
}

void TReportTabs::NameTabsOf(const TReport& report, const QIcon& icon) {
    // The manager that shows the report may be another tab's (a drill-down from a list in it).
    for (std::size_t tab = 0; tab < managers_.size(); ++tab)
        if (managers_[tab]->GetActiveReport() == &report) {
            // Every tab whose manager shows this report is renamed, not only the active one.
            controls_.Bar->setTabText(static_cast<int>(tab), ToMenuText(report.GetDescription()));
            controls_.Bar->setTabIcon(static_cast<int>(tab), icon);
        }
}

void TReportTabs::UpdateHistoryMenus() {
    const auto fill = [this](QMenu* menu, QAction* action, bool backward) {
        menu->clear();
        // A disabled action gets an empty menu and an empty hint.
        const std::vector<std::string> texts =
            action->isEnabled() ? Active().GetHistoryDescriptions(backward) : std::vector<std::string>();
        for (int i = 0; i < static_cast<int>(texts.size()) && i < MaxHistoryItems; ++i) {
            // Item i lies i+1 steps away: the back menu's first item calls GoBy(-1) and its third
            // calls GoBy(-3).
            const int delta = backward ? -(i + 1) : i + 1;
            // Captions start "&0" to "&9", giving digit accelerators; MaxHistoryItems caps the
            // list at 10, so each digit is a single key.
            QString caption = QString("&%1  ").arg(i) + ToMenuText(texts[static_cast<std::size_t>(i)]);
            connect(menu->addAction(caption), &QAction::triggered, this, [this, delta] {
                try {
                    Active().GoBy(delta);
                } catch (const std::exception& error) {
                    showError_(error.what());
                }
                changed_();
            });
        }
        const QString hint =
            texts.empty() ? QString() : (backward ? "Back to " : "Forward to ") + ToQString(texts.front());
        action->setStatusTip(hint);
        // With no history, the tooltip falls back to the action's own text without its ampersand,
        // so "&Back" shows as "Back".
        action->setToolTip(hint.isEmpty() ? action->text().remove('&') : hint);
    };
    fill(backMenu_, controls_.Back, true);
    fill(forwardMenu_, controls_.Forward, false);
}

} // namespace qfo
