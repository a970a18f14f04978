#include "reports/HtmlExport.h"

#include "platform/AtomicFile.h"
#include "reports/HtmlPages.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "reports/ReportTree.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace qfo {

namespace {

namespace fs = std::filesystem;

// The main window as the export's own manager sees it: reports get no frames, the tree's images and help
// texts come from the main window, and every report knows that an export runs.
class TExportWindow final : public TReportWindow {
public:
    explicit TExportWindow(TReportWindow& main)
        : main_(main) {}

    std::unique_ptr<TReportView> CreateReportView(std::string_view, TReport&) override { return nullptr; }
    int TreeImageIndex(int reportIndex) const override { return main_.TreeImageIndex(reportIndex); }
    std::string ReportHelpText(int reportIndex) const override { return main_.ReportHelpText(reportIndex); }
    bool ShowReportInfo() const override { return false; }
    TProgressSink& Progress() override { return main_.Progress(); }
    bool ExportRunning() const override { return true; }
    // A report that asks for a new tab stays in the export's manager. Run sets Manager right after
    // building the manager.
    TReportManager& NewReportTab() override { return *Manager; }

    TReportManager* Manager = nullptr;

private:
    TReportWindow& main_;
};

bool IsLeftOut(const TReportTreeEntry& entry) {
    // A bookmark is never left out; a plain node is left out only when it is a session or hits
    // report.
    const TReportNode* node = entry.Bookmark ? nullptr : FindReportNode(entry.Index);
    return node && (node->ReportType == "SessionReport" || node->ReportType == "LogItemsReport");
}

std::string WithTrailingSlash(std::string folder) {
    // "out" becomes "out/", and "out/" stays as it is.
    if (!folder.ends_with('/'))
        folder += '/';
    return folder;
}

// Opens the node's report in the manager as a click on the tree does.
void OpenNode(TReportManager& manager, const TReportTreeEntry& node, bool keepParameters) {
    // When the node names no report, SetReportNodeParams fails and nothing opens, so the
    // previously active report stays active.
    TParamList list = OpeningParams(manager.GetActiveReport(), keepParameters);
    if (node.Bookmark)
        SetBookmarkParams(*node.Bookmark, node.Index, list);
    else if (!SetReportNodeParams(node.Index, list))
        return;
    manager.ShowReport(list);
}

} // namespace

THtmlExport::THtmlExport(TReportWindow& mainWindow, const TReportRegistry& registry, TQuarryModel* model,
                         const TBookmarkList* bookmarks, THtmlExportHooks hooks)
    : mainWindow_(mainWindow)
    , registry_(registry)
    , model_(model)
    , bookmarks_(bookmarks)
    , hooks_(std::move(hooks)) {}

std::vector<TReportTreeEntry> THtmlExport::ExportedNodes(const TBookmarkList* bookmarks) {
    std::vector<TReportTreeEntry> entries = ReportTreeEntries(bookmarks);
    // The groups are marked before the left-out entries are removed, so a node whose only children
    // are session or hits reports still renders as a group. The last entry keeps its own flag.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        entries[i].Group = entries[i].Group || entries[i + 1].Depth > entries[i].Depth;
    std::erase_if(entries, IsLeftOut);
    return entries;
}

bool THtmlExport::PrepareFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error))
        throw std::runtime_error("Cannot create directory");
    // A folder that cannot be listed compares equal to the end iterator and counts as empty.
    if (fs::directory_iterator(folder, error) == fs::directory_iterator())
        return true;
    const int answer = hooks_.AskDeleteOldReports("Folder " + WithTrailingSlash(folder) +
                                                  " is not empty. Do you want to delete old reports?");
    // A negative answer cancels the export; zero keeps the old files; a positive answer deletes
    // only regular files with export names, ignoring the files it cannot remove.
    if (answer < 0)
        return false;
    if (answer > 0)
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            if (IsExportFileName(entry.path().filename().string()) && entry.is_regular_file(error))
                fs::remove(entry.path(), error);
    return true;
}

void THtmlExport::RenderNode(const TReportWindow& window, const TReport* active, const TReportTreeEntry& node,
                             const std::string& folder, const THtmlExportHooks& hooks,
                             std::vector<std::string>& lines) {
    const int index = node.Index;
    TExportedNode shown;
    shown.Index = index;
    shown.Caption = node.Caption;
    shown.Group = node.Group;
    shown.HelpText = window.ReportHelpText(index);
    // Only a non-group node whose report is the active one gets rows and a chart; any other node
    // gives just its heading and help text. Node 12's chart goes to "<folder>/12.png", and
    // ChartWritten stays false when there is no chart hook.
    if (!shown.Group && active && active->GetReportIndex() == index) {
        shown.Rows = active;
        shown.ReportType = active->Params.Value("REPORTTYPE");
        shown.ChartWritten =
            hooks.WriteChart && hooks.WriteChart(*active, shown.Caption,
                                                 WithTrailingSlash(folder) + std::to_string(index) + ".png");
    }
    AppendReportLines(shown, lines);
}

TExportOutcome THtmlExport::Run(const std::string& folder, const TParamList& current, bool keepParameters) {
    TExportWindow window(mainWindow_);
    TReportManager manager(window, registry_, model_);
    window.Manager = &manager;

    const std::vector<TReportTreeEntry> nodes = ExportedNodes(bookmarks_);
    // The first report starts from the parameters on screen.
    OpenNode(manager, nodes.front(), false);
    if (TReport* first = manager.GetActiveReport()) {
        first->SetParams(current, true);
        OpenNode(manager, nodes.front(), true);
    }
    if (!PrepareFolder(folder))
        return TExportOutcome::Stopped;

    std::vector<std::string> treeLines;
    for (const TReportTreeEntry& node : nodes)
        treeLines.push_back(TreeLine(node.Index, node.Caption, node.Depth == 0));

    std::vector<std::string> reportLines;
    for (std::size_t done = 0; done < nodes.size(); ++done) {
        const TReportTreeEntry& node = nodes[done];
        // Step receives the number of nodes done and the total; false stops the export.
        if (hooks_.Step && !hooks_.Step(static_cast<int>(done), static_cast<int>(nodes.size())))
            return TExportOutcome::Stopped;
        try {
            const TReport* active = manager.GetActiveReport();
            // The report already active is reused when it matches the node, so the first node is
            // not opened a third time.
            if (!active || active->GetReportIndex() != node.Index)
                OpenNode(manager, node, keepParameters);
            RenderNode(window, manager.GetActiveReport(), node, folder, hooks_, reportLines);
        } catch (const std::exception&) {
            // One node's failure costs only that node unless the user declines to go on.
            if (!hooks_.ContinueAfterError("Error exporting " + node.Caption + ". Continue?"))
                return TExportOutcome::Stopped;
        }
    }
    const std::string base = WithTrailingSlash(folder);
    WriteFileAtomically(base + "tree.html", TreePage(treeLines));
    WriteFileAtomically(base + "report.html", ReportPage(reportLines));
    WriteFileAtomically(base + "index.html", IndexPage());
    WriteFileAtomically(base + "style.css", StyleSheet());
    return TExportOutcome::Done;
}

} // namespace qfo
