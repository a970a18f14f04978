#pragma once

#include "reports/ParamList.h"
#include "reports/ReportTree.h"
#include "reports/ReportWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace qfo {

class TBookmarkList;
class TQuarryModel;
class TReport;
class TReportRegistry;

// What the export asks of the program around it.
struct THtmlExportHooks {
    // Draws the report's chart into the PNG file; false when the report has no chart points.
    std::function<bool(const TReport& report, const std::string& caption, const std::string& fileName)>
        WriteChart;
    // Once per node, before it is rendered; false stops the export.
    std::function<bool(int done, int total)> Step;
    // "Folder ... is not empty. Do you want to delete old reports?": 1 yes, 0 no, -1 cancel.
    std::function<int(const std::string& question)> AskDeleteOldReports;
    // "Error exporting %s. Continue?" with the node's caption; false stops the export.
    std::function<bool(const std::string& question)> ContinueAfterError;
};

enum class TExportOutcome { Done, Stopped };

// Writes every report of the report tree into a folder as a small static web site: index.html (frames),
// tree.html (the tree as links), report.html (every report: heading, help text, chart picture, the first rows
// of its table, status line) and style.css. Each bookmark is a report of the tree too, opened with its own
// parameters. The reports are computed over the given model by a report manager of the export's own, so the
// user's tabs keep theirs; the given window stands in for the main window (help texts, images, progress) and
// reports know by ExportRunning that no progress is shown.
class THtmlExport {
public:
    // bookmarks (null for none) in the order of their tree nodes.
    THtmlExport(TReportWindow& mainWindow, const TReportRegistry& registry, TQuarryModel* model,
                const TBookmarkList* bookmarks, THtmlExportHooks hooks);

    // Starts from the current parameters; with keepParameters every later report carries them on. Raises
    // std::runtime_error "Cannot create directory" when the folder cannot be made, and the write error of a
    // page that cannot be written.
    TExportOutcome Run(const std::string& folder, const TParamList& current, bool keepParameters);

    // The report lines of one tree node from the active report of its manager (also the mail of the current
    // report). A node with children (node.Group) is a heading alone.
    static void RenderNode(const TReportWindow& window, const TReport* active, const TReportTreeEntry& node,
                           const std::string& folder, const THtmlExportHooks& hooks,
                           std::vector<std::string>& lines);

    // The nodes the export covers, in tree order: all but the sessions and the hits reports. Group is set
    // for every node with children, so also for "Bookmarks" when it holds any.
    static std::vector<TReportTreeEntry> ExportedNodes(const TBookmarkList* bookmarks);

private:
    bool PrepareFolder(const std::string& folder);

    TReportWindow& mainWindow_;
    const TReportRegistry& registry_;
    TQuarryModel* model_;
    const TBookmarkList* bookmarks_;
    THtmlExportHooks hooks_;
};

} // namespace qfo
