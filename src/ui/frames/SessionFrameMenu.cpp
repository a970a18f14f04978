// The popup items of the lists of sessions and of hits, which drill down from a session, a client or a
// referrer rather than by a filter of the selected row.
#include "model/DomainItem.h"
#include "model/LogItem.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/Session.h"
#include "reports/LogItemsReport.h"
#include "reports/RefererReports.h"
#include "reports/ReportIndex.h"
#include "reports/ReportManager.h"
#include "reports/SessionReport.h"
#include "ui/frames/ReportListFrame.h"
#include "ui/frames/SessionDetailsPanel.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

namespace qfo {
namespace {

// The column of the entry referrer in both lists: a press there opens the referrer.
constexpr int RefererColumn = 7;
// The client column of the hits list: all hits of one session share their client.
constexpr int ClientColumn = 1;

// Reads the keyboard state when called, not when the menu opened. The items below therefore see
// Shift as it is held at the moment they run, which is what the menu's hint line asks of the user.
bool ShiftHeld() {
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace

// Each closure captures sessions by reference, so the report must outlive the popup items.
void TReportListFrame::AddSessionItems(TSessionReport& sessions) {
    // Builds one item handler per TSessionsFrom value. It captures what by value, so the host,
    // referrer and referrer group items each keep their own choice. The last argument is false
    // while Shift is held.
    const auto from = [this, &sessions](TSessionsFrom what) {
        return [this, &sessions, what] {
            if (const int row = SelectedRow(); row >= 0)
                ShowParams(sessions.SessionsFromParams(row, what, !ShiftHeld()));
        };
    };
    // The default action is the one RunPressItem triggers on a press outside the referrer column
    // of the session list.
    QAction* hits = AddItem("Hitsanddetails1", "&Hits and details", HitsReportIndex, [this, &sessions] {
        if (const int row = SelectedRow(); row >= 0)
            ShowParams(sessions.HitsParams(row));
    });
    popup_->setDefaultAction(hits);
    AddItem("Domainsessions1", "Sessions from &Host", SessionsReportIndex, from(TSessionsFrom::Host));
    AddItem("SessionsfromReferer1", "Sessions from &Referrer", SessionsReportIndex,
            from(TSessionsFrom::Referer));
    AddItem("SessionsfromReferrerGroup1", "Sessions from Referrer &Group", SessionsReportIndex,
            from(TSessionsFrom::RefererGroup));
    // The row rule answers false for every row, unlike the row-dependent rules of the other items.
    QAction* hint = AddItem("ShiftHint1", "(Press and hold Shift to remove current parameters)", -1, {});
    ruledItems_.push_back({hint, [](int) { return false; }, {}});
    popup_->addSeparator();
    // Kept in referrerItem_ so that RunPressItem can trigger it on a press in RefererColumn. The
    // referrer's text still passes through OpenWebAddress, which drops anything that is not a web
    // address.
    referrerItem_ = AddItem("GotoReferrer1", "&Go to Referrer", -1, [this, &sessions] {
        if (const int row = SelectedRow(); row >= 0)
            OpenWebAddress(sessions.Session(row)->GetReferer(*sessions.Model())->Text);
    });
    ruledItems_.push_back({referrerItem_, [&sessions](int row) { return sessions.CanGoToReferer(row); }, {}});
    popup_->addSeparator();
    // Both client items act on the selected session's client, which is dereferenced, so a session
    // is taken to always have one.
    AddItem("ResolveThis1", "Re&solve this", -1, [this, &sessions] {
        if (const int row = SelectedRow(); row >= 0)
            ResolveClient(*sessions.Session(row)->Client);
    });
    AddItem("ManuallyEdit1", "Manually &Edit Host Name", -1, [this, &sessions] {
        if (const int row = SelectedRow(); row >= 0)
            EditClientName(*sessions.Session(row)->Client);
    });
    popup_->addSeparator();
}

// Unlike the session list, no default action is set here, and the referrer item gets no row rule.
void TReportListFrame::AddHitItems(TLogItemsReport& hits) {
    QAction* session = AddItem("SeeSession1", "Show &Session", HitsReportIndex, [this, &hits] {
        if (const int row = SelectedRow(); row >= 0)
            ShowParams(hits.SessionParams(row));
    });
    // The hits of one session show that session already.
    ruledItems_.push_back({session, {}, [&hits] { return hits.DescribedSession() == nullptr; }});
    AddItem("Domainsessions1", "Sessions from &Host", SessionsReportIndex, [this, &hits] {
        if (const int row = SelectedRow(); row >= 0)
            ShowParams(hits.SessionsFromHostParams(row));
    });
    popup_->addSeparator();
    referrerItem_ = AddItem("GotoReferrer1", "&Go to Referrer", -1, [this, &hits] {
        if (const int row = SelectedRow(); row >= 0)
            OpenWebAddress(hits.Hit(row).Referer->Text);
    });
    popup_->addSeparator();
}

// Wires the panel's callbacks to this frame's own helpers. The panel is parented to this frame.
TSessionDetailsPanel* TReportListFrame::BuildDetailsPanel() {
    TSessionDetailsPanel::TActions actions;
    actions.OpenLink = [this](TDetailLink link) {
        // Link parameters build on the manager's active report when there is one, else on this
        // frame's report.
        TReport* active = report_.GetManager().GetActiveReport();
        TSessionItem* session = details_->Session();
        if (!session)
            return;
        TParamList params =
            DetailLinkParams((active ? active : &report_)->Params, *session, details_->Details(), link);
        // A value that names no sessions (a missing search phrase) opens nothing.
        if (!params.Lines().empty())
            ShowParams(std::move(params));
    };
    actions.OpenUrl = [this](const std::string& address) { OpenWebAddress(address); };
    actions.ResolveHost = [this](TSessionItem& session) { ResolveClient(*session.Client); };
    actions.EditHost = [this](TSessionItem& session) { EditClientName(*session.Client); };
    return new TSessionDetailsPanel(std::move(actions), this);
}

// The static_cast takes report_ to be a TLogItemsReport whenever details_ exists.
void TReportListFrame::ShowDetails() {
    if (!details_)
        return;
    TSessionItem* session = static_cast<TLogItemsReport&>(report_).DescribedSession();
    details_->Describe(report_.Model(), session);
    // With a session described, its panel replaces the header bevel, and the client column is
    // hidden because every row would repeat one client. Without a session, both come back.
    headerBevel_->setVisible(session == nullptr);
    list_->horizontalHeader()->setSectionHidden(ClientColumn, session != nullptr);
}

void TReportListFrame::ShowParams(TParamList params) {
    report_.GetManager().ShowReport(params);
}

// Does nothing when the text yields no web address or no OpenUrl hook is set.
void TReportListFrame::OpenWebAddress(std::string_view text) {
    // A referrer is text from the log: only a web address goes to the browser.
    const std::string url = WebAddressOf(text);
    if (!url.empty() && hooks_.OpenUrl)
        hooks_.OpenUrl(url);
}

// Returns whether an item ran. Example: a press in column 7 with referrerItem_ set triggers "&Go
// to Referrer", while a press in column 2 triggers the default action. Nothing runs when no row is
// selected or the chosen item is hidden or disabled.
bool TReportListFrame::RunPressItem() {
    if (SelectedRow() < 0)
        return false;
    // Refreshes the items' states for the selected row first, so the visibility and enabled checks
    // below match that row.
    UpdatePopupMenu();
    QAction* item =
        clickedColumn_ == RefererColumn && referrerItem_ ? referrerItem_ : popup_->defaultAction();
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    item->trigger();
    return true;
}

} // namespace qfo
