/*
 * Implements the base report, which holds Params, owns its list frame and parameter pages, and
 * reaches the window and the model through its manager. Every change to Params goes through
 * SetParams, Recompute or SetSort. Each runs one computation step through RunUpdate and puts the
 * earlier Params back when that step throws. RunUpdate counts running computations for Computing
 * and ends any progress still open. The progress and aside helpers pause the list's repainting
 * with BeginUpdate and resume it with EndUpdate, so each begin needs its matching end.
 */
#include "reports/Report.h"

#include "loading/progress/ProgressSink.h"
#include "platform/OnExit.h"
#include "reports/ReportManager.h"
#include "reports/ReportWindow.h"

#include <utility>

namespace qfo {

// Starts with an empty parameter frame, so parameterFrame_ is never null; SetParams and
// UpdateResult dereference it without a check.
TReport::TReport(TReportManager& manager)
    : window_(manager.GetWindow())
    , manager_(manager)
    , parameterFrame_(std::make_unique<TParameterFrame>()) {}

TReport::~TReport() = default;

TQuarryModel* TReport::Model() const {
    return manager_.Model();
}

void TReport::SignInFrame(std::unique_ptr<TReportView> frame) {
    frame_ = std::move(frame);
    SignIn();
}

void TReport::SignInParameterFrame(std::unique_ptr<TParameterFrame> frame) {
    parameterFrame_ = std::move(frame);
    // The model may still be null here when no load has happened yet.
    parameterFrame_->SetModel(Model());
}

void TReport::SignIn() {
    if (frame_)
        frame_->SignIn();
}

void TReport::Hide() {
    if (frame_)
        frame_->Hide();
}

void TReport::SetParams(const TParamList& list, bool noUpdate) {
    // The copy is taken before the merge, so a failed computation restores exactly the earlier
    // list.
    const TParamList before = Params;
    Params.Merge(list);
    // The pages and the header show the merged list even with noUpdate.
    parameterFrame_->LoadParams(Params);
    UpdateHeader();
    if (noUpdate)
        return;
    try {
        RunUpdate();
    } catch (...) {
        // Params is restored first, then the pages and the header are reloaded from it, so all
        // three agree again before the error is rethrown.
        Params = before;
        parameterFrame_->LoadParams(Params);
        UpdateHeader();
        throw;
    }
}

void TReport::Recompute() {
    // Params itself serves as the list to put back: RunOrPutBack takes it by value, so the copy
    // exists before UpdateResult writes the pages into Params.
    RunOrPutBack(Params, &TReport::UpdateResult);
}

void TReport::SetSort(const TParamList& sort) {
    TParamList before = Params;
    Params.Merge(sort);
    RunOrPutBack(std::move(before), &TReport::SortResultAgain);
}

// Taking before by value gives this call its own copy, which it can move into Params on failure.
void TReport::RunOrPutBack(TParamList before, void (TReport::*step)()) {
    try {
        RunUpdate(step);
    } catch (...) {
        Params = std::move(before);
        throw;
    }
}

void TReport::RunUpdate(void (TReport::*step)()) {
    // The counter rises before the step and the TOnExit lowers it on every exit, including a
    // throw, so Computing is true only while a step runs; nested runs add up.
    ++computations_;
    const TOnExit done([this] { --computations_; });
    try {
        (this->*step)();
    } catch (...) {
        // EndProgress runs only when a progress is still open, so repainting and the parameter
        // panel come back after a failure.
        if (inProgress_)
            EndProgress();
        throw;
    }
}

void TReport::UpdateResult() {
    parameterFrame_->SaveParams(Params);
    window_.FocusReportPanel();
}

void TReport::UpdateHeader() {
    if (!frame_)
        return;
    // This is -1 when REPORTINDEX is not a number, and it is passed to the window unchanged.
    const int index = GetReportIndex();
    TReportHeader header;
    header.ImageIndex = window_.TreeImageIndex(index);
    header.Caption = GetDescription();
    header.HelpText = window_.ReportHelpText(index);
    header.ShowHelp = window_.ShowReportInfo() && !header.HelpText.empty();
    frame_->SetHeader(header);
}

void TReport::GetSelection(int& selected, int& topIndex) const {
    selected = -1;
    topIndex = 0;
    // Without a list or rows the defaults -1 and 0 stay.
    if (!frame_ || !frame_->IsList() || RowCount() <= 0)
        return;
    selected = frame_->SelectedRow();
    topIndex = frame_->TopRow();
}

void TReport::RestoreSelection(int selected, int topIndex) {
    const int rows = RowCount();
    // An out-of-range selection restores nothing, not even the scroll; the top row is checked
    // separately against the same row count.
    if (!frame_ || !frame_->IsList() || selected < 0 || selected >= rows)
        return;
    frame_->SelectRow(selected);
    if (topIndex >= 0 && topIndex < rows)
        frame_->ScrollToTop(topIndex);
    frame_->FocusList();
}

void TReport::CopyToClipboard() {
    if (frame_)
        frame_->CopyToClipboard();
}

TColumnSort TReport::SortInParams(int columnCount) const {
    // Any SORTDIR other than -1 means ascending, so SORTDIR 0 gives 1; SORT 5 among 3 columns
    // falls back to column 0.
    TColumnSort sort{Params.IntValue("SORT", 0), Params.IntValue("SORTDIR", 1) == -1 ? -1 : 1};
    if (sort.Column < 0 || sort.Column >= columnCount)
        sort.Column = 0;
    return sort;
}

void TReport::ApplySort(TColumnSort sort) {
    SortColumn = sort.Column;
    SortDirection = sort.Direction;
    if (frame_ && frame_->IsList())
        frame_->SetSort(SortColumn, SortDirection);
}

void TReport::BeginProgress(std::int64_t max, std::int64_t step) {
    inProgress_ = true;
    if (frame_ && frame_->IsList())
        frame_->BeginUpdate();
    // The flag remembers whether the window shows progress, so the steps and the end match the
    // begin even if an export starts or stops meanwhile.
    progressShown_ = !window_.ExportRunning();
    if (progressShown_)
        window_.Progress().BeginProgress(max, step, TProgressAnimation::BarChart, "Generating report...",
                                         false, false);
}

void TReport::StepProgress() {
    if (progressShown_)
        window_.Progress().StepProgress("");
}

void TReport::StepProgressOver(std::size_t count) {
    // This gives one step per started hundred: a count of 250 steps at i = 0, 100 and 200, three
    // times; a count of 0 gives no step.
    for (std::size_t i = 0; i < count; i += 100)
        StepProgress();
}

void TReport::EndProgress() {
    if (progressShown_)
        window_.Progress().EndProgress();
    // Both flags are reset before the list resumes painting, so a later failure in RunUpdate does
    // not end this progress a second time.
    progressShown_ = false;
    inProgress_ = false;
    if (frame_ && frame_->IsList())
        frame_->EndUpdate();
    window_.EnableParameterPanel();
}

void TReport::ComputeAside(const std::function<void()>& work) {
    // During an export the work runs on this thread; otherwise it goes to the progress window, and
    // the sink it receives is ignored.
    if (window_.ExportRunning())
        work();
    else
        window_.Progress().RunAside([&](TProgressSink&) { work(); });
}

void TReport::ShowRowsAfter(TColumnSort sort, const std::function<void()>& work,
                            const std::function<void()>& showRows) {
    HoldList();
    // The TOnExit matches HoldList's BeginUpdate on every exit, so the list paints again even when
    // work or showRows throws.
    const TOnExit release([this] {
        if (frame_ && frame_->IsList())
            frame_->EndUpdate();
    });
    ComputeAside(work);
    // The rows are swapped in only after work has finished, on this thread.
    showRows();
    // The sort is applied after the swap, so the header mark describes the rows now shown.
    ApplySort(sort);
    if (frame_)
        frame_->ResultChanged();
}

void TReport::HoldList() {
    if (frame_ && frame_->IsList())
        frame_->BeginUpdate();
}

TParamList OpeningParams(const TReport* active, bool keepParameters) {
    TParamList list;
    if (!active)
        return list;
    // The locked pages are written into the list first.
    active->GetParameterFrame().SaveLockedPages(list);
    if (keepParameters) {
        // With keepParameters the list is replaced by a copy of the active report's Params.
        list = active->Params;
        // The old list position is emptied, so the new report does not inherit a row or a scroll
        // position.
        list.SetValue("SELECTEDITEM", "");
        list.SetValue("LISTSCROLLPOS", "");
    }
    return list;
}

} // namespace qfo
