/*
 * Keeps the active report, the report shown before it, and a back-and-forward history of parameter
 * lists, each entry possibly owning its report. ShowReport sends a list to a new tab or shows it
 * here through ShowReportWithoutBack. It then stores the left entry's selection and appends an
 * entry. GoBy moves the history index and shows that entry again, reusing its report when the
 * entry owns one. A newly made report waits in unlisted_ until AddToHistory moves it into an
 * entry. A failure restores active_, previous_ and the index, and calls are ignored while the
 * active report computes.
 */
#include "reports/ReportManager.h"

#include "platform/OnExit.h"
#include "reports/HitsOfSession.h"
#include "reports/Report.h"
#include "reports/ReportRegistry.h"
#include "reports/ReportRows.h"
#include "reports/ReportWindow.h"

#include <algorithm>

namespace qfo {

namespace {

// This caps how many texts GetHistoryDescriptions returns for one direction.
constexpr int MaxHistoryDescriptions = 10;

} // namespace

TReportManager::TReportManager(TReportWindow& window, const TReportRegistry& registry, TQuarryModel* model)
    : window_(window)
    , registry_(registry)
    , model_(model) {}

TReportManager::~TReportManager() = default;

bool TReportManager::Computing() const {
    return active_ && active_->Computing();
}

void TReportManager::ShowReport(TParamList& list) {
    // The call is ignored silently while computing or when the registry does not know the type.
    if (Computing() || !registry_.Names(list.Value("REPORTTYPE")))
        return;
    if ((window_.CtrlHeld() || window_.NewTabOnce()) && !SkipNewTabOnce) {
        // After a hand-off to a new tab the flag is set, so the next ShowReport here runs in place
        // even with Ctrl held; that in-place show clears the flag.
        SkipNewTabOnce = true;
        window_.ClearNewTabOnce();
        window_.NewReportTab().ShowReport(list);
        return;
    }
    SkipNewTabOnce = false;

    TReport* const leaving = active_;
    int selected = -1;
    int topIndex = 0;
    // The selection is read before ShowReportWithoutBack hides the leaving report.
    if (leaving)
        leaving->GetSelection(selected, topIndex);
    // The index is captured now because AddToHistory moves it; ShowReportWithoutBack leaves it
    // alone.
    const int leftEntry = historyIndex_;
    ShowReportWithoutBack(list, nullptr);
    // The entry left keeps the row the user had selected, for Back; stored only once the new report stands.
    if (leaving && leftEntry < HistoryCount()) {
        TParamList& left = history_[static_cast<std::size_t>(leftEntry)].Params;
        const bool none = selected < 0;
        left.SetValue("SELECTEDITEM", none ? "" : std::to_string(selected));
        left.SetValue("LISTSCROLLPOS", none ? "" : std::to_string(topIndex));
    }
    // Entries after leftEntry are dropped and the new report's entry is appended after it.
    AddToHistory();
}

std::unique_ptr<TReport> TReportManager::CreateReport(const TParamList& list) {
    const std::string_view type = list.Value("REPORTTYPE");
    std::unique_ptr<TReport> made = registry_.Create(type, *this);
    made->SignInFrame(window_.CreateReportView(type, *made));
    return made;
}

bool TReportManager::ReplacesSingleSession(const TReport& made) const {
    // Coming from the hits report, a sessions report shows even a single session.
    return made.Params.Value("REPORTTYPE") == "SessionReport" && made.SingleSession() &&
           !(previous_ && previous_->Params.Value("REPORTTYPE") == "LogItemsReport");
}

bool TReportManager::ShowReportWithoutBack(TParamList& list, TReport* cached) {
    // A cached report is shown without asking the registry about its type.
    if (!cached && !registry_.Names(list.Value("REPORTTYPE")))
        return false;
    TReport* const leaving = active_;
    TReport* const previousBefore = previous_;
    // The cached Params are copied before the Clear below, so a failure can restore them.
    const TParamList cachedParams = cached ? cached->Params : TParamList();
    if (leaving)
        leaving->Hide();
    previous_ = leaving;
    std::unique_ptr<TReport> made;
    try {
        if (cached) {
            active_ = cached;
            cached->SignIn();
            // Clearing first and passing noUpdate makes Params exactly the list while keeping the
            // cached results without a new computation.
            cached->Params.Clear();
            cached->SetParams(list, true);
        } else {
            made = CreateReport(list);
            active_ = made.get();
            // A fresh report computes its results immediately.
            made->SetParams(list, false);
            if (ReplacesSingleSession(*made)) {
                // The sessions report never enters the history: it goes when this scope ends.
                list = HitsOfSessionParams(*made->SingleSession());
                ShowReportWithoutBack(list, nullptr);
                // The nested call made the sessions report previous_, so previous_ is reset before
                // that report is destroyed on return; ReportWasShown has already run inside the
                // nested call.
                previous_ = leaving;
                return true;
            }
            // Any report still held unlisted from an earlier show is released here.
            unlisted_ = std::move(made);
        }
    } catch (...) {
        // Everything is undone in reverse: the new report is hidden, the cached Params and both
        // pointers are restored, and the leaving report is shown again.
        if (active_ && active_ != leaving)
            active_->Hide();
        if (cached)
            cached->Params = cachedParams;
        active_ = leaving;
        previous_ = previousBefore;
        if (leaving)
            leaving->SignIn();
        throw;
    }
    ReportWasShown();
    return true;
}

void TReportManager::AddToHistory() {
    if (!active_)
        return;
    if (!history_.empty())
        history_.erase(history_.begin() + historyIndex_ + 1, history_.end());
    // An entry owns its report only when it is the one just made; other entries hold null and get
    // a new report when they are shown again.
    std::unique_ptr<TReport> report = unlisted_.get() == active_ ? std::move(unlisted_) : nullptr;
    history_.push_back({active_->Params, std::move(report)});
    historyIndex_ = HistoryCount() - 1;
    window_.UpdateActions();
}

void TReportManager::UpdateHistoryEntry(const TParamList& list) {
    if (historyIndex_ < HistoryCount())
        history_[static_cast<std::size_t>(historyIndex_)].Params = list;
}

void TReportManager::GoBy(int delta) {
    const int target = historyIndex_ + delta;
    // A target outside the history is ignored: at index 0, a delta of -1 gives -1 and nothing
    // happens.
    if (Computing() || target < 0 || target >= HistoryCount())
        return;
    const int from = historyIndex_;
    // The index moves first because ShowCurrentEntry reads it, and it goes back if the show
    // throws.
    historyIndex_ = target;
    try {
        ShowCurrentEntry();
    } catch (...) {
        historyIndex_ = from;
        throw;
    }
}

void TReportManager::ShowCurrentEntry() {
    if (history_.empty())
        return;
    THistoryEntry& entry = history_[static_cast<std::size_t>(historyIndex_)];
    // This is a copy, because ShowReportWithoutBack may overwrite the list it is given.
    TParamList list = entry.Params;
    ShowReportWithoutBack(list, entry.Report.get());
    // The row and scroll position that ShowReport stored for Back are restored here.
    if (active_ && active_->Params.Has("SELECTEDITEM"))
        active_->RestoreSelection(active_->Params.IntValue("SELECTEDITEM", 0),
                                  active_->Params.IntValue("LISTSCROLLPOS", 0));
}

std::vector<std::string> TReportManager::GetHistoryDescriptions(bool backward) const {
    std::vector<std::string> texts;
    const int step = backward ? -1 : 1;
    // The walk starts at the neighbour and moves outward, nearest first: from index 3 going
    // backward it yields entries 2, 1 and 0.
    for (int index = historyIndex_ + step;
         index >= 0 && index < HistoryCount() && static_cast<int>(texts.size()) < MaxHistoryDescriptions;
         index += step)
        texts.emplace_back(HistoryParams(index).Value("REPORTDESC"));
    return texts;
}

void TReportManager::Refresh() {
    // busy_ stops a Refresh from starting again while ShowParams or UpdateActions run inside this
    // one.
    if (busy_ || !active_ || Computing())
        return;
    busy_ = true;
    // The TOnExit runs even when Recompute throws, so the viewer, the actions and busy_ are always
    // settled.
    const TOnExit done([this] {
        ShowParams();
        window_.UpdateActions();
        busy_ = false;
    });
    active_->UpdateHeader();
    const TParamList before = active_->Params;
    active_->Recompute();
    // The history entry changes only when the computation changed some parameter.
    if (ParamsDiffer(before, active_->Params))
        UpdateHistoryEntry(active_->Params);
}

void TReportManager::SortActiveReport(int clickedColumn) {
    if (!active_ || Computing())
        return;
    const TColumnSort sort =
        SortAfterColumnClick({active_->SortColumn, active_->SortDirection}, clickedColumn);
    TParamList change;
    change.SetValue("SORT", std::to_string(sort.Column));
    change.SetValue("SORTDIR", std::to_string(sort.Direction));
    // Only SORT and SORTDIR are merged; if SetSort throws, the history entry below stays as it
    // was.
    active_->SetSort(change);
    UpdateHistoryEntry(active_->Params);
}

bool TReportManager::ParamsDiffer(const TParamList& a, const TParamList& b) {
    const auto anyDiffers = [](const TParamList& from, const TParamList& to) {
        return std::any_of(from.Lines().begin(), from.Lines().end(), [&](const std::string& line) {
            const std::string_view name = TParamList::NameOf(line);
            return from.Value(name) != to.Value(name);
        });
    };
    // The check runs both ways, so a name found in only one list is compared too; comparison is by
    // Value, and the order of lines is ignored.
    return anyDiffers(a, b) || anyDiffers(b, a);
}

void TReportManager::ShowParams() {
    if (!active_)
        return;
    try {
        // Any error from the viewer is swallowed here.
        window_.ShowParams(active_->Params);
    } catch (...) {
        // The parameter viewer is a debugging aid: it never stops a report from showing.
    }
}

void TReportManager::ReportWasShown() {
    ShowParams();
    // The window hears of the shown report only after the parameters are displayed.
    if (active_)
        window_.ReportShown(*active_, active_->GetReportIndex());
    window_.UpdateActions();
}

} // namespace qfo
