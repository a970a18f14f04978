// The report frame's popup menu: the report's own drill-down and other items, "Any Report - Filter by
// Selected" and the copy items, and the default item that a click on a row runs.
#include "model/DomainItem.h"
#include "reports/LogItemsReport.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "reports/ReportTree.h"
#include "reports/SessionReport.h"
#include "ui/frames/ReportListFrame.h"
#include "ui/mainwindow/ReportTreeIcons.h"
#include "ui/widgets/QtText.h"

#include <QMenu>
#include <QTableView>

namespace qfo {
namespace {

// An index with no node, such as the -1 that AddItem takes as "none", gives an empty icon, so the
// item still builds without one.
QIcon NodeIcon(int nodeIndex) {
    const TReportNode* node = FindReportNode(nodeIndex);
    return node ? ReportTreeIcon(node->Image) : QIcon();
}

// The lists of sessions and of hits drill down through their own items only.
bool OffersAnyReport(const TReport& report) {
    return !dynamic_cast<const TSessionReport*>(&report) && !dynamic_cast<const TLogItemsReport*>(&report);
}

} // namespace

// The popup is built once, in this order: the drill-down separator, the session or hit items, the
// table items, the "Any Report" submenu and the copy items. The items' states are set later, each
// time the popup opens.
void TReportListFrame::BuildReportMenu() {
    // The drill-down items come before this separator as the popup opens.
    if (!report_.DrillDownItems(-1).empty())
        drillDownEnd_ = popup_->addSeparator();
    if (auto* sessions = dynamic_cast<TSessionReport*>(&report_))
        AddSessionItems(*sessions);
    if (auto* hits = dynamic_cast<TLogItemsReport*>(&report_))
        AddHitItems(*hits);
    AddTableItems();
    anyReport_ = popup_->addMenu("Any Report - Filter by Selected");
    anyReport_->setObjectName("AnyReport1");
    // group is the submenu now being filled. A group node opens a new one, the report nodes after
    // it go into it until the next group, nodes before any group go straight into anyReport_, and
    // other nodes are skipped.
    QMenu* group = anyReport_;
    for (const TReportNode& node : ReportNodes()) {
        const QString caption = ToMenuText(node.Caption);
        if (node.Group) {
            group = anyReport_->addMenu(ReportTreeIcon(node.Image), caption);
        } else if (node.OpensReport()) {
            QAction* item = group->addAction(ReportTreeIcon(node.Image), caption);
            item->setData(node.Index);
            // The index is captured by value, so the click does not depend on the node list living
            // on.
            connect(item, &QAction::triggered, this, [this, index = node.Index] { AnyReportClick(index); });
        }
    }
    QAction* anyReportEnd = popup_->addSeparator();
    // The submenu and its separator are only hidden, not removed, so they still exist and can
    // still be found by object name.
    if (!OffersAnyReport(report_)) {
        anyReport_->menuAction()->setVisible(false);
        anyReportEnd->setVisible(false);
    }
    QAction* field = popup_->addAction("Copy &Field to Clipboard", this, &TReportListFrame::CopyField);
    field->setObjectName("CopyFieldToClipboard1");
    QAction* line = popup_->addAction("&Copy Line to Clipboard", this, &TReportListFrame::CopyLine);
    line->setObjectName("CopyLinetoClipboard1");
    QAction* all = popup_->addAction("Copy &All to Clipboard", this, [this] { report_.CopyToClipboard(); });
    all->setObjectName("CopytoClipboard1");
    // The window's Ctrl+C action runs it; the menu only names the key.
    all->setShortcut(QKeySequence::Copy);
    // The items are refreshed each time the popup opens, so they follow the row selected at that
    // moment.
    connect(popup_, &QMenu::aboutToShow, this, &TReportListFrame::UpdatePopupMenu);
}

void TReportListFrame::UpdateDrillDownItems(int row) {
    // Deleting an action also removes it from the menu, so the items of the last opening go before
    // the new ones are inserted.
    for (QAction* action : drillDown_)
        delete action;
    drillDown_.clear();
    if (!drillDownEnd_)
        return;
    for (const TDrillDownItem& item : report_.DrillDownItems(row)) {
        auto* action = new QAction(NodeIcon(item.TreeIndex), ToQString(item.Caption), popup_);
        action->setData(item.TreeIndex);
        action->setVisible(item.Visible);
        action->setEnabled(item.Enabled);
        connect(action, &QAction::triggered, this, [this, index = item.TreeIndex] { AnyReportClick(index); });
        // Each item goes before the separator, so the items keep the report's order, and the first
        // becomes the default item.
        popup_->insertAction(drillDownEnd_, action);
        drillDown_.push_back(action);
    }
    if (!drillDown_.empty())
        popup_->setDefaultAction(drillDown_.front());
}

// Every item but "Copy All" needs a selected row. The field and line copies are hidden while the
// list is not the view showing, for example while the chart shows, even with a row selected. The
// drill-down items are rebuilt after this loop, so the report's own enabled flags on them are not
// overwritten.
void TReportListFrame::UpdatePopupMenu() {
    const int row = SelectedRow();
    const bool listShown = list_->isVisible();
    for (QAction* action : popup_->actions()) {
        if (action->isSeparator())
            continue;
        const bool all = action->objectName() == "CopytoClipboard1";
        action->setEnabled(all || row >= 0);
        if (action->objectName().startsWith("Copy") && !all)
            action->setVisible(listShown);
    }
    UpdateDrillDownItems(row);
    // The rules run last, so they override the general loop. An Enabled rule still counts only
    // with a selected row, and a Visible rule replaces the list-shown test.
    for (const TItemRule& rule : ruledItems_) {
        if (rule.Enabled)
            rule.Item->setEnabled(row >= 0 && rule.Enabled(row));
        if (rule.Visible)
            rule.Item->setVisible(rule.Visible());
    }
}

// An empty click leaves the item unconnected.
QAction* TReportListFrame::AddItem(const char* name, const char* caption, int iconNode,
                                   std::function<void()> click) {
    QAction* item = popup_->addAction(NodeIcon(iconNode), caption);
    item->setObjectName(name);
    if (click)
        connect(item, &QAction::triggered, this, std::move(click));
    return item;
}

// The selected row's filter is added to the active report's parameters, or to this report's own
// when the manager has no active report. With no row selected, the report opens without a filter,
// and without an OpenReport hook nothing opens.
void TReportListFrame::AnyReportClick(int nodeIndex) {
    TReport* active = report_.GetManager().GetActiveReport();
    if (!active)
        active = &report_;
    if (const int row = SelectedRow(); row >= 0)
        report_.AddSelectionFilter(row, active->Params);
    if (hooks_.OpenReport)
        hooks_.OpenReport(nodeIndex);
}

void TReportListFrame::EditClientName(const TDomainItem& client) {
    // A client with no cache entry is skipped, and the list repaints only when the edit was
    // confirmed.
    if (client.Resolved && hooks_.EditHostName && hooks_.EditHostName(*client.Resolved))
        list_->viewport()->update();
}

// The list repaints after the resolve so the new name shows at once.
void TReportListFrame::ResolveClient(const TDomainItem& client) {
    if (client.Resolved && hooks_.ResolveItem) {
        hooks_.ResolveItem(*client.Resolved);
        list_->viewport()->update();
    }
}

} // namespace qfo
