// The popup items of the table reports besides their drill-downs: the referrer's page, a web search for a
// place, the spider lists and the names of clients.
#include "model/DomainItem.h"
#include "model/Globals.h"
#include "model/UrlHelpers.h"
#include "platform/DataFolders.h"
#include "reports/FileReport.h"
#include "reports/RefererReports.h"
#include "reports/ReportActions.h"
#include "reports/ReportManager.h"
#include "reports/VisitorReports.h"
#include "ui/dialogs/AddFileFilterDialog.h"
#include "ui/frames/ReportListFrame.h"
#include "ui/services/AppServices.h"

#include <QMenu>
#include <QTableView>
#include <stdexcept>

namespace qfo {

// Picks the items by the report's dynamic type. The first matching cast wins, so the order of the
// checks matters for a type that matches more than one.
void TReportListFrame::AddTableItems() {
    // Every item runs on the selected row: none without one.
    const auto onRow = [this](auto run) {
        return [this, run] {
            if (const int row = SelectedRow(); row >= 0)
                run(row);
        };
    };
    if (auto* files = dynamic_cast<TFileReport*>(&report_)) {
        // The wildcard dialog opens with the row's text. An empty answer adds no filter.
        AddItem("AddtoGlobalFilters1", "Add to &Global Filters", -1, onRow([this, files](int row) {
                    const std::string entry =
                        AskFileFilterWildcard(this, std::string(files->RowText(row)), files->FilterKind());
                    if (!entry.empty() && hooks_.AddFileFilter)
                        hooks_.AddFileFilter(entry);
                }));
    } else if (auto* referers = dynamic_cast<TRefererReport*>(&report_)) {
        QAction* go =
            AddItem("GotoReferrer1", "&Go to Referrer", -1,
                    onRow([this, referers](int row) { OpenWebAddress(referers->RefererUrl(row)); }));
        // The item is ruled by the row having a non-empty referrer URL.
        ruledItems_.push_back({go, [referers](int row) { return !referers->RefererUrl(row).empty(); }, {}});
    } else if (auto* places = dynamic_cast<TLocationReport*>(&report_)) {
        AddItem("InfoonWeb1", "&Info on the Web", -1, onRow([this, places](int row) {
                    const std::string text = places->WebSearchText(row);
                    // An empty search text opens no page. Otherwise WebSearchAddress turns the
                    // text into the address to open.
                    if (!text.empty() && hooks_.OpenUrl)
                        hooks_.OpenUrl(WebSearchAddress(text));
                }));
    } else if (dynamic_cast<TRawUserAgentReport*>(&report_)) {
        AddItem("Addselectedtospiders1", "&Add Selected to Spiders", -1, onRow([this](int row) {
                    // The spider entry starts from the row's first cell.
                    AddSpiderOf(report_.CellText(row, 0), AddSpiderAgentPrompt, SpiderAgentList,
                                GetSpiderListFileName());
                }));
    } else if (auto* domains = dynamic_cast<TDomainReport*>(&report_)) {
        AddItem("ResolveThis1", "Re&solve This", -1,
                onRow([this, domains](int row) { ResolveClient(domains->ClientAt(row)); }));
        // This item ignores the selected row, though onRow still requires one. It collects the
        // client of every row, then repaints the viewport so newly resolved names show.
        AddItem("ResolveWholeList1", "Res&olve Whole List", -1, onRow([this, domains](int) {
                    std::vector<const TDomainItem*> clients;
                    for (int row = 0; row < domains->RowCount(); ++row)
                        clients.push_back(&domains->ClientAt(row));
                    if (hooks_.ResolveClients)
                        hooks_.ResolveClients(std::move(clients));
                    list_->viewport()->update();
                }));
        AddItem("ManuallyEdit1", "Manually &Edit Host Name", -1,
                onRow([this, domains](int row) { EditClientName(domains->ClientAt(row)); }));
        popup_->addSeparator();
        // Unlike the user-agent case, this item starts from the row's display name rather than a
        // cell.
        AddItem("AddSelectedto1", "Add Selected to Spiders", -1, onRow([this, domains](int row) {
                    AddSpiderOf(domains->DisplayName(row), AddSpiderDomainPrompt, SpiderDomainList,
                                GetSpiderDomainsFileName());
                }));
    } else {
        // A report of any other type gets no items and no trailing separator.
        return;
    }
    popup_->addSeparator();
}

// Does nothing without a Prompter hook. The prompt starts from SpiderTextOf(rowText) and the user
// may edit it before confirming. A cancelled prompt or a false result from AddSpider ends here
// without a refresh.
void TReportListFrame::AddSpiderOf(std::string_view rowText, std::string_view prompt, TSpiderList& list,
                                   const std::string& fileName) {
    if (!hooks_.Prompter)
        return;
    TUserPrompter& prompter = hooks_.Prompter();
    std::string text = SpiderTextOf(rowText);
    if (!prompter.InputQuery(std::string(AddSpiderCaption), std::string(prompt), text))
        return;
    try {
        if (!AddSpider(report_.Model(), list, text, fileName))
            return;
    } catch (const std::runtime_error& error) {
        // The list in memory has the entry: the report still follows it.
        prompter.ShowError(error.what());
    }
    // Also reached after a runtime_error has been shown, so the reports re-run against the spider
    // list in memory.
    report_.GetManager().Refresh();
}

} // namespace qfo
