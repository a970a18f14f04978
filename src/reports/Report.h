#pragma once

#include "reports/ParamList.h"
#include "reports/ParameterFrame.h"
#include "reports/ReportRows.h"
#include "reports/ReportView.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qfo {

class TQuarryModel;
class TReportManager;
class TReportWindow;
class TSessionItem;

// The base of every report on screen. Params always holds the parameters of what is shown; the parameter
// frame's pages read and write them, the frame shows the rows.
//
// A report type overrides UpdateResult: it calls the base first, filters and aggregates into new results,
// and swaps them in at its end, so that a computation that fails leaves the results on show as they were.
class TReport : public TReportRows {
public:
    explicit TReport(TReportManager& manager);
    ~TReport() override;
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    TParamList Params;

    TReportView* GetReportFrame() const { return frame_.get(); }
    TParameterFrame& GetParameterFrame() const { return *parameterFrame_; }
    TReportManager& GetManager() const { return manager_; }
    // The model the report is computed over: its manager's (none before a load).
    TQuarryModel* Model() const;

    // Takes the frame over and shows it (none for a report that shows nothing itself). The manager signs in
    // the frame the window makes for the report's type.
    void SignInFrame(std::unique_ptr<TReportView> frame);
    // Takes the report's parameter pages over, and hands them the report's model; a report type's
    // constructor signs in its own (the base starts with none).
    void SignInParameterFrame(std::unique_ptr<TParameterFrame> frame);
    // Shows the signed-in frame again after Hide.
    void SignIn();
    void Hide();

    // Merges the list into Params, reloads the pages and the header and, unless noUpdate, computes. When the
    // computation fails, Params, the pages and the header are put back and the error goes on.
    void SetParams(const TParamList& list, bool noUpdate);
    // The base writes the pages back into Params, so that Params holds what the pages show.
    virtual void UpdateResult();
    // UpdateResult in place, as a refresh runs it; when it fails, Params is put back and the error goes on.
    void Recompute();
    // Merges a new SORT and SORTDIR into Params and puts the rows in that order; when it fails, Params is put
    // back and the error goes on.
    void SetSort(const TParamList& sort);
    void UpdateHeader();

    std::string GetDescription() const { return std::string(Params.Value("REPORTDESC")); }
    void SetDescription(std::string_view text) { Params.SetValue("REPORTDESC", text); }
    // REPORTINDEX, -1 when it is no number.
    int GetReportIndex() const { return Params.IntValue("REPORTINDEX", -1); }

    // The selected list row (-1 when none) and the top visible row; -1 and 0 without a list or rows.
    void GetSelection(int& selected, int& topIndex) const;
    void RestoreSelection(int selected, int topIndex);
    void CopyToClipboard();

    // The sort Params asks for among the given number of columns: SORT (0 when absent, not a number or no
    // column) and SORTDIR (1, or -1 for descending).
    TColumnSort SortInParams(int columnCount) const;
    // Takes the sort as the sort of the report's rows and marks it in the list's header.
    void ApplySort(TColumnSort sort);
    // ApplySort of the sort in Params among the report's columns.
    void ApplySort() { ApplySort(SortInParams(ColumnCount())); }
    int SortColumn = 0;
    int SortDirection = 1;

    // Progress of a computation: the list stops repainting and, unless an HTML export runs, the window shows
    // "Generating report...". A report type begins with (sessions / 100 + 1, 1) and steps once per 100
    // sessions.
    void BeginProgress(std::int64_t max, std::int64_t step);
    void StepProgress();
    // The steps of a pass over count items that ran aside: one per 100, as the pass would have stepped.
    void StepProgressOver(std::size_t count);
    void EndProgress();

    // Whether a computation of the report runs: the window handles its events while parts of it run aside.
    bool Computing() const { return computations_ > 0; }

    // The one session of a sessions report whose result holds exactly one; null for any other report.
    virtual TSessionItem* SingleSession() const { return nullptr; }

protected:
    // Puts the rows of the last computation in the order ApplySort takes from Params, as UpdateResult would
    // have ordered them; a report type that keeps no rows apart from their order computes them again.
    virtual void SortResultAgain() { UpdateResult(); }

    // Runs a computation that reads the model and the report and writes only its own results on the shared
    // pool, while the window keeps handling its events (and may paint the results on show, so the new ones
    // are swapped in afterwards); during an HTML export, which handles none, it runs here.
    void ComputeAside(const std::function<void()>& work);
    // A new order or a new result of the rows: the list stops painting, work runs aside, then showRows swaps
    // the new rows in here, the sort is taken and the frame shows the rows.
    void ShowRowsAfter(TColumnSort sort, const std::function<void()>& work,
                       const std::function<void()>& showRows);
    // Stops the list's painting until ShowRowsAfter shows the rows, for rows swapped in before it.
    void HoldList();

    TReportWindow& window_;

private:
    // UpdateResult (or another step of it), ending the progress when it fails.
    void RunUpdate(void (TReport::*step)() = &TReport::UpdateResult);
    // RunUpdate of the step; when it fails, Params is put back to before and the error goes on.
    void RunOrPutBack(TParamList before, void (TReport::*step)());

    TReportManager& manager_;
    std::unique_ptr<TReportView> frame_;
    std::unique_ptr<TParameterFrame> parameterFrame_;
    bool progressShown_ = false;
    bool inProgress_ = false;
    int computations_ = 0;
};

// The list a tree node's report opens with, before the node's keys are set: the locked pages of the active
// report (none without one), or with keepParameters its whole list without the old list position.
TParamList OpeningParams(const TReport* active, bool keepParameters);

} // namespace qfo
