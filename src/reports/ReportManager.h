#pragma once

#include "reports/ParamList.h"

#include <memory>
#include <string>
#include <vector>

namespace qfo {

class TQuarryModel;
class TReport;
class TReportRegistry;
class TReportWindow;

// The reports of one report tab: turns parameter lists into reports, shows them, and keeps the Back/Forward
// history. Every entry holds a copy of a list and the report computed for it, so moving through the history
// shows a report again without computing it. Its reports read the model it holds (none before a load).
class TReportManager {
public:
    TReportManager(TReportWindow& window, const TReportRegistry& registry, TQuarryModel* model);
    ~TReportManager();
    TReportManager(const TReportManager&) = delete;
    TReportManager& operator=(const TReportManager&) = delete;

    TReportWindow& GetWindow() const { return window_; }
    TQuarryModel* Model() const { return model_; }
    // The owner hands over the model that replaced the one the reports were computed on; the reports of the
    // history must be freed before that one was.
    void SetModel(TQuarryModel* model) { model_ = model; }
    TReport* GetActiveReport() const { return active_; }
    TReport* GetPreviousReport() const { return previous_; }

    // Shows the report of the list as a new history entry after the current one; the entries ahead are
    // dropped. A list whose REPORTTYPE names no report changes nothing. A sessions report that holds a single
    // session shows that session's hits instead (the list then holds the hits report's keys). When the
    // computation fails, the report on show and the history stay as they were and the error goes on.
    void ShowReport(TParamList& list);
    // The current entry takes the list (after the active report changed its parameters in place).
    void UpdateHistoryEntry(const TParamList& list);

    void Back() { GoBy(-1); }
    void Forward() { GoBy(1); }
    // Moves through the history; a move outside it does nothing.
    void GoBy(int delta);
    void ShowCurrentEntry();
    bool CanGoBack() const { return historyIndex_ > 0; }
    bool CanGoForward() const { return historyIndex_ + 1 < HistoryCount(); }
    // Up to 10 captions of the entries behind (backward) or ahead of the current one, nearest first.
    std::vector<std::string> GetHistoryDescriptions(bool backward) const;

    // Computes the active report again in place; the current entry follows when its parameters changed.
    void Refresh();
    // A click on a list column: the new sort goes into the active report, which computes again, and into the
    // current entry.
    void SortActiveReport(int clickedColumn);

    // Whether some name has a different value in the two lists (an absent name has the empty value).
    static bool ParamsDiffer(const TParamList& a, const TParamList& b);

    int HistoryIndex() const { return historyIndex_; }
    int HistoryCount() const { return static_cast<int>(history_.size()); }
    const TParamList& HistoryParams(int index) const {
        return history_[static_cast<std::size_t>(index)].Params;
    }
    TReport* HistoryReport(int index) const { return history_[static_cast<std::size_t>(index)].Report.get(); }
    bool Busy() const { return busy_; }
    // Whether the active report computes (the window handles its events meanwhile): showing, moving through
    // the history, refreshing and sorting then do nothing, so that nothing replaces or recomputes the report
    // under its computation.
    bool Computing() const;

    // Set by the main window when it has itself opened a new tab for the list it shows next, so that the
    // next ShowReport opens no further tab.
    static inline bool SkipNewTabOnce = false;

private:
    struct THistoryEntry {
        TParamList Params;
        std::unique_ptr<TReport> Report;
    };

    // Shows the list with the cached report, or with a new report when none is given; the history stays.
    // False when the list names no report.
    bool ShowReportWithoutBack(TParamList& list, TReport* cached);
    std::unique_ptr<TReport> CreateReport(const TParamList& list);
    bool ReplacesSingleSession(const TReport& made) const;
    void AddToHistory();
    void ReportWasShown();
    void ShowParams();

    TReportWindow& window_;
    const TReportRegistry& registry_;
    TQuarryModel* model_;
    TReport* active_ = nullptr;
    TReport* previous_ = nullptr;
    // The report on show before AddToHistory lists it.
    std::unique_ptr<TReport> unlisted_;
    std::vector<THistoryEntry> history_;
    int historyIndex_ = 0;
    bool busy_ = false;
};

} // namespace qfo
