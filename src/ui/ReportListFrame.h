#pragma once

#include "reports/ReportView.h"
#include "ui/GoalLinks.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTableView;
class QTextBrowser;

namespace qfo {

class TDomainReport;
class TReport;
class TReportChart;
class TResolvedDomainItem;
class TReportFrameHeader;
class TReportRowsModel;

// What a report's frame asks of the main window.
struct TReportFrameHooks {
    // Opens the report of a tree node in the same tab, keeping the active report's parameters.
    std::function<void(int nodeIndex)> OpenReport;
    // A middle press: the drill-down that follows opens in a new tab.
    std::function<void()> NewTabOnce;
    // The name button: the report chooser below the given point on screen.
    std::function<void(QPoint below)> ChooseReport;
    // Resolves one reverse-DNS cache entry in the resolving window and saves the cache.
    std::function<void(TResolvedDomainItem& entry)> ResolveItem;
    // The "File" page's goal links.
    TGoalLinks GoalLinks;
};

// A report's frame: the header, the list of the report's rows or its chart, the no-data panel, the find
// panel, the help pane and the status bar. The report drives it through TReportView; the user's sorting,
// drill-downs and copies go back through the report's manager and the hooks.
class TReportListFrame final : public QWidget, public TReportView {
    Q_OBJECT
public:
    // widthKey names the stored column widths ("TQueryFrame" gives "TQueryFrame0", "TQueryFrame1"...).
    TReportListFrame(TReport& report, std::string widthKey, QWidget* reportPanel, QWidget* parameterPanel,
                     TReportFrameHooks hooks);
    ~TReportListFrame() override;

    void SignIn() override;
    void Hide() override;
    void SetHeader(const TReportHeader& header) override;
    void ResultChanged() override;
    void CopyToClipboard() override;
    bool IsList() const override { return true; }
    int SelectedRow() const override;
    int TopRow() const override;
    void SelectRow(int row) override;
    void ScrollToTop(int row) override;
    void FocusList() override;
    void SetSort(int column, int direction) override;
    void BeginUpdate() override;
    void EndUpdate() override;

    void ShowSearch();
    void HideSearch();
    // "Next (F3)" and "Previous (Shift+F3)": the panel shows, and the search moves on from the selection.
    void FindNext(bool backward);
    // Selects the next row that holds the text; false (and a red edit, a beep) when none does.
    bool FindText(const QString& text, bool advance, bool backward);
    void ShowChart(bool chart);
    // Opens the tree node's report filtered by the selected row ("Any Report - Filter by Selected").
    void AnyReportClick(int nodeIndex);
    void CopyField();
    void CopyLine();
    // "Re&solve This" of the domains: the selected client's cache entry, when it has one.
    void ResolveThis1Click(TDomainReport& domains);

    QTableView* List() const { return list_; }
    // The chart, drawn up with the report's latest entries.
    TReportChart* Chart();
    QMenu* Popup() const { return popup_; }

private:
    QWidget* BuildSearchPanel();
    void BuildReportMenu();
    void UpdatePopupMenu();
    // A press on the list selects the row under it and acts as RowButtonPressed; true when it drilled down.
    bool ListPressed(QPoint position, Qt::MouseButton button);
    // A press on the selected row (in the list or on the chart): the right button opens the popup, the left
    // and middle ones the default drill-down (the middle one into a new tab). True when it drilled down.
    bool RowButtonPressed(Qt::MouseButton button, QPoint globalPosition);
    // The report's drill-down items at the top of the popup, the default one first.
    void UpdateDrillDownItems();
    bool DrillDown();
    void FillChart();
    // One of the views: the list, or the chart, drawn up first when its entries changed since.
    void ShowPage(int page);
    void DrawUpChart();
    void ShowHelpPane(bool shown);
    // The width a column without a stored width starts with.
    int FittingWidth(int column) const;
    void LoadColumnWidths();
    void SaveColumnWidths();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TReport& report_;
    std::string widthKey_;
    QPointer<QWidget> reportPanel_;
    QPointer<QWidget> parameterPanel_;
    TReportFrameHooks hooks_;
    TReportRowsModel* model_;
    TReportFrameHeader* header_;
    QStackedWidget* views_;
    QLabel* working_;
    QTableView* list_;
    TReportChart* chart_;
    QWidget* noData_;
    QWidget* searchPanel_;
    QLineEdit* searchEdit_;
    QTextBrowser* help_;
    QLabel* statusText_;
    QLabel* hoverText_;
    QMenu* popup_;
    QMenu* anyReport_;
    std::vector<QAction*> drillDownActions_;
    QPointer<QWidget> parameters_;
    QString caption_;
    bool hasChart_ = false;
    // The report's entries changed since the chart was drawn up.
    bool chartStale_ = false;
    int clickedColumn_ = -1;
};

} // namespace qfo
