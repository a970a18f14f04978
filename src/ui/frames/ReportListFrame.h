#pragma once

#include "reports/ParamList.h"
#include "reports/ReportView.h"
#include "ui/mainwindow/GoalLinks.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTableView;
class QTextBrowser;
class QTimer;

namespace qfo {

class TDomainItem;
class TDomainReport;
class TLogItemsReport;
class TReport;
class TSessionReport;
class TSpiderList;
class TUserPrompter;
class TReportChart;
class TResolvedDomainItem;
class TSessionDetailsPanel;
class THitsLegendBar;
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
    // Resolves the unresolved clients of the list in the resolving window and saves the cache.
    std::function<void(std::vector<const TDomainItem*> clients)> ResolveClients;
    // Lets the user type the entry's host name; false when cancelled.
    std::function<bool(TResolvedDomainItem& entry)> EditHostName;
    // Excludes the file filter entry from the project's logs and offers to read them again.
    std::function<void(const std::string& entry)> AddFileFilter;
    // Opens a web address in the desktop's browser.
    std::function<void(const std::string& url)> OpenUrl;
    // Asks the user and tells of failures.
    std::function<TUserPrompter&()> Prompter;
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
    // "Re&solve This": the cache entry of the selected row's client, when it has one (a client known only by
    // host name has none).
    void ResolveClient(const TDomainItem& client);
    // "Manually &Edit Host Name": the same for a name the user types.
    void EditClientName(const TDomainItem& client);

    QTableView* List() const { return list_; }
    // The chart, drawn up with the report's latest entries.
    TReportChart* Chart();
    QMenu* Popup() const { return popup_; }
    // The hits report's details panel; null in other reports.
    TSessionDetailsPanel* Details() const { return details_; }

private:
    // The pages of the views' stack.
    enum TViewPage { WorkingPage, ListPage, ChartPage, NoDataPage };

    QWidget* BuildSearchPanel();
    void BuildReportMenu();
    // The report's drill-down items at the top of the popup, the default one first; rebuilt as the popup
    // opens, since a report's items follow its state.
    void UpdateDrillDownItems(int row);
    void UpdatePopupMenu();
    // The table reports' items besides their drill-downs, then a separator.
    void AddTableItems();
    // "Add Selected to Spiders": the user edits the row's text, which joins the list and its file; the
    // report is counted again.
    void AddSpiderOf(std::string_view rowText, std::string_view prompt, TSpiderList& list,
                     const std::string& fileName);
    // The lists of sessions and of hits: their own items.
    void AddSessionItems(TSessionReport& sessions);
    void AddHitItems(TLogItemsReport& hits);
    // The details panel above the hits of one session.
    TSessionDetailsPanel* BuildDetailsPanel();
    // Describes the hits report's session, if any; the client column disappears while one session shows.
    void ShowDetails();
    // The parameter pages on the parameter panel, built the first time.
    void ShowParameters();
    // Adds an item of the popup; a node icon of -1 is none.
    QAction* AddItem(const char* name, const char* caption, int iconNode, std::function<void()> click);
    // Shows the report of the parameters through the report's manager.
    void ShowParams(TParamList params);
    void OpenWebAddress(std::string_view text);
    // A left or middle press on the selected row: runs the item the press chooses (the referrer's in the
    // referrer column, else the default) when the report lets it run; true when it ran.
    bool RunPressItem();
    // A press on the list selects the row under it and acts as RowButtonPressed; true when it drilled down.
    bool ListPressed(QPoint position, Qt::MouseButton button);
    // A press on the selected row (in the list or on the chart): the right button opens the popup, the left
    // and middle ones the default item (the middle one into a new tab). True when it drilled down.
    bool RowButtonPressed(Qt::MouseButton button, QPoint globalPosition);
    void FillChart();
    // One of the views: the list, or the chart, drawn up first when its entries changed since.
    void ShowPage(int page);
    void DrawUpChart();
    void ShowHelpPane(bool shown);
    // The width a column without a stored width starts with.
    int FittingWidth(int column) const;
    void LoadColumnWidths();
    void SaveColumnWidths();
    // The hits and sessions lists: a view of hundreds of thousands of rows takes tens of milliseconds to
    // make its row sections afresh, so the frame that gets rows takes over the view of the kind's hidden
    // frame that showed rows last, which gets this frame's view in exchange and fills it when it shows again.
    void TakeOverKindsView();
    void ExchangeViews(TReportListFrame& other);
    void ConnectSortClicks();
    // The kind's hidden frame whose view a fresh list takes over; null when none.
    TReportListFrame* KindsViewToTake() const;
    // A fresh list with no view to take over grows its row sections in steps while its rows are computed
    // aside, up to the most rows the report can have, and then has their positions summed.
    void StartRowsAhead();
    void AddRowsAhead();
    // A frame that gave its view away: its rows, widths, selection and scroll as they were.
    void RefillView();
    void RestoreViewState();
    // The row at the pointer's height (-1: the pointer left the list) becomes the hot row when it acts as a
    // link: hand cursor, underlined.
    void TrackPointer(int y);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TReport& report_;
    std::string widthKey_;
    QPointer<QWidget> reportPanel_;
    QPointer<QWidget> parameterPanel_;
    TReportFrameHooks hooks_;
    TReportRowsModel* model_;
    // The hits and sessions lists, whose frames exchange views.
    bool sharesView_ = false;
    QMetaObject::Connection sortClicks_;
    // What the view showed when this frame gave it away; empty while the frame's view holds its rows.
    struct TViewState {
        int SelectedRow = -1;
        int CurrentRow = -1;
        int CurrentColumn = -1;
        int Vertical = 0;
        int Horizontal = 0;
    };
    std::optional<TViewState> givenAway_;
    // Runs while the rows ahead are still to be added.
    QTimer* rowsAhead_ = nullptr;
    int mostRows_ = 0;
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
    TSessionDetailsPanel* details_ = nullptr;
    // The hits list's line under the header, shown while no session is described.
    QFrame* headerBevel_ = nullptr;
    // The hits list's row colours and the boxes of the kinds it lists.
    THitsLegendBar* legend_ = nullptr;
    std::vector<QAction*> drillDown_;
    // The separator after the drill-down items; null for a report without them.
    QAction* drillDownEnd_ = nullptr;
    // Items shown or enabled by rules of their own; none is enabled without a selected row.
    struct TItemRule {
        QAction* Item;
        std::function<bool(int row)> Enabled;
        std::function<bool()> Visible;
    };
    std::vector<TItemRule> ruledItems_;
    // The item a press in the referrer column runs instead of the default.
    QAction* referrerItem_ = nullptr;
    // The parameter pages; null until the frame first signs in and the event loop turns.
    QPointer<QWidget> parameters_;
    // Runs while the frame is on show and its pages are still to be built.
    QTimer* pagesDue_;
    QString caption_;
    bool hasChart_ = false;
    int clickedColumn_ = -1;
    // The report's entries changed since the chart was drawn up.
    bool chartStale_ = false;
};

} // namespace qfo
