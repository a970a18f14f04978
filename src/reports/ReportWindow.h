#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qfo {

class TParamList;
class TProgressSink;
class TReport;
class TReportManager;
class TReportView;

// The main window as reports and their managers see it; the user interface implements it, tests fake it.
class TReportWindow {
public:
    virtual ~TReportWindow() = default;

    // The frame that shows a report of the type; null for a report without one.
    virtual std::unique_ptr<TReportView> CreateReportView(std::string_view reportType, TReport& report) = 0;

    // The report tree's image of the node at the index, -1 when no node has the index.
    virtual int TreeImageIndex(int reportIndex) const = 0;
    // The help text of the tree node at the index; empty for groups and unknown indexes.
    virtual std::string ReportHelpText(int reportIndex) const = 0;
    // The user's choice to show the help pane under reports.
    virtual bool ShowReportInfo() const = 0;

    // The window's progress display, and whether an HTML export runs (then reports show no progress).
    virtual TProgressSink& Progress() = 0;
    virtual bool ExportRunning() const = 0;
    virtual void FocusReportPanel() {}
    virtual void EnableParameterPanel() {}

    // A report was shown: the window selects its tree node and sets the tab's caption.
    virtual void ReportShown(TReport& report, int reportIndex) { (void)report, (void)reportIndex; }
    // The history or the active report changed: Back, Forward and Refresh are enabled again.
    virtual void UpdateActions() {}
    // The parameter viewer shows the list of the report on show.
    virtual void ShowParams(const TParamList& params) { (void)params; }

    // A report opens in a new tab when a Ctrl key is held or the one-shot flag a middle click sets is up.
    virtual bool CtrlHeld() const { return false; }
    virtual bool NewTabOnce() const { return false; }
    virtual void ClearNewTabOnce() {}
    // Makes a new report tab the active one and returns its manager.
    virtual TReportManager& NewReportTab() = 0;
};

} // namespace qfo
