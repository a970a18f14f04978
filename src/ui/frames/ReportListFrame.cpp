/*
 * Builds a report's frame and keeps it in step with the report. The frame is a stack of views
 * (working label, table, chart, no-data panel) under a header, with a find panel, help pane and
 * status bar; hits lists add a details panel and a legend. The report drives it through
 * TReportView: SignIn places the frame and its parameter pages on the panels, SetHeader and
 * ResultChanged refresh it, and Hide takes it off again. Presses on the table's viewport come
 * through eventFilter, select a row and open the popup or run the default item. Column widths are
 * saved under widthKey_ plus the column number and loaded back after every reset.
 */
#include "ui/frames/ReportListFrame.h"

#include "model/ColumnWidths.h"
#include "model/RegistryCenter.h"
#include "reports/LogItemsReport.h"
#include "reports/OverviewReport.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "reports/SessionReport.h"
#include "ui/frames/HitsLegendBar.h"
#include "ui/frames/NoDataPanel.h"
#include "ui/frames/ReportChart.h"
#include "ui/frames/ReportFrameHeader.h"
#include "ui/frames/ReportRowsModel.h"
#include "ui/frames/SessionDetailsPanel.h"
#include "ui/parameters/ParameterFrameWidget.h"
#include "ui/services/AppServices.h"
#include "ui/widgets/QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace qfo {
namespace {

QLabel* WorkingLabel(QWidget* parent) {
    auto* label = new QLabel("Working...", parent);
    label->setObjectName("BkLabel");
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(27);
    label->setFont(font);
    label->setStyleSheet("color: grey;");
    return label;
}

} // namespace

// The model exists before the table that shows it, and the popup is built after every widget it
// refers to. The frame stays hidden and on the working page until it is signed in and given a
// result.
TReportListFrame::TReportListFrame(TReport& report, std::string widthKey, QWidget* reportPanel,
                                   QWidget* parameterPanel, TReportFrameHooks hooks)
    : report_(report)
    , widthKey_(std::move(widthKey))
    , reportPanel_(reportPanel)
    , parameterPanel_(parameterPanel)
    , hooks_(std::move(hooks)) {
    setObjectName("ReportFrame");
    model_ = new TReportRowsModel(report_, this);
    header_ = new TReportFrameHeader(this);

    views_ = new QStackedWidget(this);
    working_ = WorkingLabel(views_);
    list_ = new QTableView(views_);
    list_->setObjectName("ListView");
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    list_->setTextElideMode(Qt::ElideRight);
    list_->verticalHeader()->hide();
    // One fixed row height: the view never measures rows, so a million of them scroll at once.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6, so a 16-pixel font gives 22-pixel rows.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->horizontalHeader()->setSortIndicatorShown(false);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->horizontalHeader()->setStretchLastSection(false);
    // Right presses reach the popup through eventFilter instead of Qt's context menu event.
    list_->setContextMenuPolicy(Qt::NoContextMenu);
    if (dynamic_cast<TOverviewReport*>(&report_)) {
        // Captions and values: no header, the values fill the rest of the frame.
        list_->horizontalHeader()->hide();
        list_->horizontalHeader()->setStretchLastSection(true);
    }
    // Mouse events land on the viewport, not on the table, so the filter goes there.
    list_->viewport()->installEventFilter(this);
    // The row under the pointer is tracked even while no button is held.
    list_->viewport()->setMouseTracking(true);
    chart_ = new TReportChart(views_);
    chart_->setObjectName("Chart");
    noData_ = new TNoDataPanel(views_);
    views_->insertWidget(WorkingPage, working_);
    views_->insertWidget(ListPage, list_);
    views_->insertWidget(ChartPage, chart_);
    views_->insertWidget(NoDataPage, noData_);
    views_->setCurrentIndex(WorkingPage);

    searchPanel_ = BuildSearchPanel();
    help_ = new QTextBrowser(this);
    help_->setObjectName("ReportHelp1");
    help_->setOpenExternalLinks(false);
    help_->setFrameShape(QFrame::NoFrame);
    // The help pane grows to at most four lines plus 12 pixels.
    help_->setMaximumHeight(help_->fontMetrics().lineSpacing() * 4 + 12);
    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar1");
    status->setSizeGripEnabled(false);
    statusText_ = new QLabel(status);
    statusText_->setObjectName("StatusSimpleText");
    hoverText_ = new QLabel(status);
    hoverText_->setObjectName("SpTBXLabelItem2");
    status->addWidget(statusText_, 1);
    status->addWidget(hoverText_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    // Only the hits list gets the bevel, the details panel and the legend. The legend's changes
    // make the report's manager refresh.
    const bool hitsList = dynamic_cast<TLogItemsReport*>(&report_) != nullptr;
    if (hitsList) {
        // The bevel under the header stands where the details panel would.
        headerBevel_ = new QFrame(this);
        headerBevel_->setObjectName("Bevel1");
        headerBevel_->setFrameShape(QFrame::HLine);
        headerBevel_->setFrameShadow(QFrame::Sunken);
        layout->addWidget(headerBevel_);
        layout->addWidget(details_ = BuildDetailsPanel());
    }
    layout->addWidget(views_, 1);
    if (hitsList)
        layout->addWidget(legend_ = new THitsLegendBar([this] { report_.GetManager().Refresh(); }, this));
    layout->addWidget(searchPanel_);
    layout->addWidget(help_);
    layout->addWidget(status);

    popup_ = new QMenu(this);
    popup_->setObjectName("ReportPopup");
    BuildReportMenu();

    ConnectSortClicks();
    sharesView_ = hitsList || dynamic_cast<TSessionReport*>(&report_) != nullptr;
    connect(header_, &TReportFrameHeader::ListOrChartChosen, this, &TReportListFrame::ShowChart);
    connect(header_, &TReportFrameHeader::InfoToggled, this, [this](bool shown) {
        ShowHelpPane(shown);
        // The help pane's toggle is also stored as the "ShowReportInfo" setting.
        GetRegistryCenter().Values().SetValue("ShowReportInfo", shown);
    });
    connect(header_, &TReportFrameHeader::NameClicked, this, [this] {
        if (hooks_.ChooseReport)
            hooks_.ChooseReport(header_->mapToGlobal(QPoint(0, header_->height())));
    });
    connect(chart_, &TReportChart::HoverText, hoverText_, &QLabel::setText);
    // A press on a point acts as the same press on its row.
    connect(chart_, &TReportChart::RowPressed, this, [this](int row, Qt::MouseButton button) {
        // A press beside every point does nothing. A right press tells the report before the row
        // is selected and the popup opens.
        if (row < 0)
            return;
        if (button == Qt::RightButton)
            report_.ChartMenuRequested();
        SelectRow(row);
        // A point stands for the whole row, not a column of it.
        clickedColumn_ = -1;
        RowButtonPressed(button, QCursor::pos());
    });
    // Ctrl+F, F3 and Shift+F3 are the main window's Find actions, which drive this frame's search.

    // The pages take tens of milliseconds to build: a timer (not a posted call, which would run before the
    // timers already due) brings them in a turn of their own while the report's computation runs aside,
    // rather than holding the event loop along with the frame.
    pagesDue_ = new QTimer(this);
    pagesDue_->setSingleShot(true);
    pagesDue_->setInterval(0);
    connect(pagesDue_, &QTimer::timeout, this, &TReportListFrame::ShowParameters);
    // The frame stays hidden until SignIn shows it.
    hide();
}

// While the frame is hidden, the parameter pages have no parent, so nothing else deletes them. If
// a parent already did, the guarded pointer is null and the delete does nothing.
TReportListFrame::~TReportListFrame() {
    SaveColumnWidths();
    delete parameters_.data();
}

QWidget* TReportListFrame::BuildSearchPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("SearchPanel");
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* close = new QToolButton(panel);
    close->setObjectName("SearchClose");
    close->setText("X");
    close->setAutoRaise(true);
    auto* caption = new QLabel("Find:", panel);
    caption->setObjectName("SearchText");
    searchEdit_ = new QLineEdit(panel);
    searchEdit_->setObjectName("SearchEdit");
    searchEdit_->installEventFilter(this);
    auto* next = new QPushButton("Next (F3)", panel);
    next->setObjectName("SearchNext");
    auto* previous = new QPushButton("Previous (Shift+F3)", panel);
    previous->setObjectName("SearchPrev");
    layout->addWidget(close);
    layout->addWidget(caption);
    layout->addWidget(searchEdit_, 1);
    layout->addWidget(next);
    layout->addWidget(previous);
    connect(close, &QToolButton::clicked, this, &TReportListFrame::HideSearch);
    connect(searchEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { FindText(text, false, false); });
    connect(next, &QPushButton::clicked, this, [this] { FindNext(false); });
    connect(previous, &QPushButton::clicked, this, [this] { FindNext(true); });
    panel->hide();
    return panel;
}

// The view is refilled before the widths load, since LoadColumnWidths skips a list without rows.
// The scroll and selection come back only after show().
void TReportListFrame::SignIn() {
    if (reportPanel_) {
        setParent(reportPanel_);
        if (reportPanel_->layout())
            reportPanel_->layout()->addWidget(this);
    }
    // Pages already built show now; otherwise the timer builds them on a later turn of the event
    // loop.
    if (parameters_)
        ShowParameters();
    else
        pagesDue_->start();
    if (givenAway_)
        RefillView();
    LoadColumnWidths();
    show();
    if (givenAway_)
        RestoreViewState();
}

// The pages are built only once. Without a parameter panel they are built but never placed.
void TReportListFrame::ShowParameters() {
    if (!parameters_)
        parameters_ = new TParameterFrameWidget(
            report_.GetParameterFrame(), [this] { report_.GetManager().Refresh(); }, hooks_.GoalLinks);
    if (!parameterPanel_)
        return;
    parameters_->setParent(parameterPanel_);
    if (parameterPanel_->layout())
        parameterPanel_->layout()->addWidget(parameters_);
    parameters_->show();
    // Pages built after the frame lay out at once, as they did with it: a picture taken next shows them
    // placed.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The timer stops so no pages get built for a frame that is off show. The widths are saved while
// the columns still hold them, and the pages are set loose so the panel can take another frame's.
void TReportListFrame::Hide() {
    pagesDue_->stop();
    SaveColumnWidths();
    hide();
    if (parameters_) {
        parameters_->hide();
        parameters_->setParent(nullptr);
    }
    if (reportPanel_ && reportPanel_->layout())
        reportPanel_->layout()->removeWidget(this);
    setParent(nullptr);
}

void TReportListFrame::SetHeader(const TReportHeader& header) {
    header_->SetHeader(header);
    caption_ = ToQString(header.Caption);
    help_->setPlainText(ToQString(header.HelpText));
    ShowHelpPane(header.ShowHelp && !header.HelpText.empty());
    // A header follows every change of the report's parameters: the pages show them (pages built later
    // load them as they are built).
    if (parameters_)
        static_cast<TParameterFrameWidget*>(parameters_.data())->LoadFromPages();
}

void TReportListFrame::ShowHelpPane(bool shown) {
    // A help pane without text stays hidden even when the user asks for it.
    help_->setVisible(shown && !help_->toPlainText().isEmpty());
}

// The widths are saved from the old columns before the model reloads. The hot row and the find
// panel are cleared. A result with no rows shows the no-data page; otherwise the header's
// list-or-chart choice picks the page.
void TReportListFrame::ResultChanged() {
    // A reset forgets the columns' widths: the user's last widths come back from the store.
    SaveColumnWidths();
    TakeOverKindsView();
    model_->Reload();
    TrackPointer(-1);
    LoadColumnWidths();
    ShowDetails();
    if (legend_)
        legend_->Load();
    searchPanel_->hide();
    statusText_->setText(ToQString(report_.StatusText()));
    FillChart();
    header_->SetViewButtonsVisible(hasChart_);
    if (report_.RowCount() == 0)
        views_->setCurrentIndex(NoDataPage);
    else
        ShowPage(header_->ChartChosen() ? ChartPage : ListPage);
}

void TReportListFrame::FillChart() {
    // A chart of many points takes long to draw up: it is drawn up when it shows.
    hasChart_ = report_.HasChartEntries();
    // The chart is marked stale and is drawn again only when it is next shown or asked for.
    chartStale_ = true;
}

void TReportListFrame::ShowPage(int page) {
    if (page == ChartPage)
        DrawUpChart();
    views_->setCurrentIndex(page);
}

void TReportListFrame::DrawUpChart() {
    // A chart drawn since the last change is not drawn again.
    if (!chartStale_)
        return;
    chart_->FillFrom(report_, caption_);
    chartStale_ = false;
}

TReportChart* TReportListFrame::Chart() {
    DrawUpChart();
    return chart_;
}

void TReportListFrame::ShowChart(bool chart) {
    // With no rows the no-data page stays. A report without a chart entry stays on the list even
    // when the chart is asked for.
    if (report_.RowCount() > 0)
        ShowPage(chart && hasChart_ ? ChartPage : ListPage);
}

// On the chart page the image is copied. Otherwise the report's text is copied, up to the
// "MaxLinesClipboard" setting's number of lines.
void TReportListFrame::CopyToClipboard() {
    if (views_->currentIndex() == ChartPage) {
        QApplication::clipboard()->setImage(chart_->Image());
        return;
    }
    const int maxLines = VarToInt(GetRegistryCenter().Values().GetValue("MaxLinesClipboard"));
    QApplication::clipboard()->setText(ToQString(report_.ClipboardText(maxLines)));
}

void TReportListFrame::CopyField() {
    const int row = SelectedRow();
    // A press on a chart point sets the column to -1, so nothing is copied after it.
    if (row >= 0 && clickedColumn_ >= 0 && clickedColumn_ < report_.ColumnCount())
        QApplication::clipboard()->setText(ToQString(report_.CellText(row, clickedColumn_)));
}

void TReportListFrame::CopyLine() {
    if (const int row = SelectedRow(); row >= 0)
        QApplication::clipboard()->setText(ToQString(RowText(report_, row)));
}

int TReportListFrame::SelectedRow() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    // The list allows one selected row at most, so the first is the only one, and -1 stands for
    // none.
    return rows.isEmpty() ? -1 : rows.first().row();
}

int TReportListFrame::TopRow() const {
    const int row = list_->rowAt(0);
    // An empty list gives 0, not -1.
    return row < 0 ? 0 : row;
}

void TReportListFrame::SelectRow(int row) {
    // Any row out of range, -1 included, clears the selection instead.
    if (row < 0 || row >= model_->rowCount()) {
        list_->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    list_->setCurrentIndex(index);
    list_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
}

void TReportListFrame::ScrollToTop(int row) {
    if (row >= 0 && row < model_->rowCount())
        list_->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
}

void TReportListFrame::FocusList() {
    list_->setFocus();
}

void TReportListFrame::SetSort(int column, int direction) {
    QHeaderView* header = list_->horizontalHeader();
    // A column of -1 hides the sort arrow. A negative direction sorts descending; zero or a
    // positive one sorts ascending.
    header->setSortIndicatorShown(column >= 0);
    header->setSortIndicator(column, direction < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Must be paired with EndUpdate, which turns painting back on and stops the rows-ahead timer if
// one exists.
void TReportListFrame::BeginUpdate() {
    list_->setUpdatesEnabled(false);
    StartRowsAhead();
}

void TReportListFrame::EndUpdate() {
    if (rowsAhead_)
        rowsAhead_->stop();
    list_->setUpdatesEnabled(true);
}

void TReportListFrame::ShowSearch() {
    searchPanel_->show();
    searchEdit_->setFocus();
}

void TReportListFrame::FindNext(bool backward) {
    ShowSearch();
    FindText(searchEdit_->text(), true, backward);
}

void TReportListFrame::HideSearch() {
    searchPanel_->hide();
    list_->setFocus();
}

bool TReportListFrame::FindText(const QString& text, bool advance, bool backward) {
    // An empty search text neither beeps nor colours the edit. Typing searches with advance false,
    // so the selected row itself can match, while Next and Previous move past it.
    if (text.isEmpty())
        return false;
    const int row = FindRow(report_, ToStdString(text), SelectedRow(), advance, backward);
    // A match clears the red text left by an earlier miss.
    searchEdit_->setStyleSheet(row < 0 ? "color: red;" : "");
    if (row < 0) {
        QApplication::beep();
        return false;
    }
    SelectRow(row);
    return true;
}

bool TReportListFrame::ListPressed(QPoint position, Qt::MouseButton button) {
    // A press below the last row gets -1 and clears the selection.
    const int row = list_->rowAt(position.y());
    SelectRow(row);
    // A press at x 0 or less gives no column. A press to the right of the last column counts as
    // that column, so a press at x 900 past columns ending at 700 copies the last one.
    clickedColumn_ = position.x() <= 0 ? -1 : list_->columnAt(position.x());
    if (clickedColumn_ < 0 && position.x() > 0)
        clickedColumn_ = model_->columnCount() - 1;
    return RowButtonPressed(button, list_->viewport()->mapToGlobal(position));
}

bool TReportListFrame::RowButtonPressed(Qt::MouseButton button, QPoint globalPosition) {
    // A right press only opens the popup and never counts as a drill-down.
    if (button == Qt::RightButton) {
        popup_->popup(globalPosition);
        return false;
    }
    // The middle button asks for a new tab before the item runs, so its drill-down opens there.
    if (button == Qt::MiddleButton && hooks_.NewTabOnce)
        hooks_.NewTabOnce();
    return (button == Qt::LeftButton || button == Qt::MiddleButton) && RunPressItem();
}

void TReportListFrame::TrackPointer(int y) {
    const int row = y < 0 ? -1 : list_->rowAt(y);
    // Only rows the report marks as links become hot, and other rows clear the hand cursor.
    const int hot = row >= 0 && report_.IsLinkRow(row) ? row : -1;
    model_->SetHotRow(hot);
    if (hot >= 0)
        list_->viewport()->setCursor(Qt::PointingHandCursor);
    else
        list_->viewport()->unsetCursor();
}

// Pointer moves and leaves update the hot row and still pass on to the table. A press is swallowed
// when it drilled down or was not the left button, so only a plain left press reaches the table's
// own handling.
bool TReportListFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseMove)
        TrackPointer(static_cast<QMouseEvent*>(event)->position().toPoint().y());
    if (watched == list_->viewport() && event->type() == QEvent::Leave)
        TrackPointer(-1);
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Once a drill-down has shown another report, the list takes the press no further.
        const bool drilled = ListPressed(press->position().toPoint(), press->button());
        return drilled || press->button() != Qt::LeftButton;
    }
    if (watched == searchEdit_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        HideSearch();
        return true;
    }
    // Every other event goes on to the base class.
    return QWidget::eventFilter(watched, event);
}

// The caption gets 30 pixels for the sort arrow, and at most the first 50 rows get 12 each. A
// 60-pixel caption and a 200-pixel cell give 212, and the result is held to 50 to 400.
int TReportListFrame::FittingWidth(int column) const {
    const QFontMetrics metrics(list_->font());
    const QFontMetrics captionMetrics(list_->horizontalHeader()->font());
    // The caption with room for the sort arrow, and the first rows: never the whole list.
    int width = captionMetrics.horizontalAdvance(ToQString(report_.ColumnCaption(column))) + 30;
    const int rows = std::min(report_.RowCount(), 50);
    for (int row = 0; row < rows; ++row)
        width = std::max(width, metrics.horizontalAdvance(ToQString(report_.CellText(row, column))) + 12);
    return std::clamp(width, 50, 400);
}

// The fitting width is passed as a callback, so the rows are measured only for columns with no
// stored width.
void TReportListFrame::LoadColumnWidths() {
    // Before its first rows a list has no widths worth storing or fitting.
    if (model_->rowCount() == 0 || model_->HasRowsAhead())
        return;
    QHeaderView* header = list_->horizontalHeader();
    for (int column = 0; column < model_->columnCount(); ++column) {
        // Without a stored width a column fits its caption and the rows in view, within reason; the rows are
        // measured only then.
        const int width = GetColumnWidth(
            widthKey_ + std::to_string(column), [this, column] { return FittingWidth(column); },
            hooks_.Prompter());
        header->resizeSection(column, width);
    }
}

// Hidden columns keep their stored width, as the client column does while one session's hits show.
void TReportListFrame::SaveColumnWidths() {
    if (model_->rowCount() == 0 || model_->HasRowsAhead())
        return;
    QHeaderView* header = list_->horizontalHeader();
    for (int column = 0; column < model_->columnCount(); ++column)
        if (!header->isSectionHidden(column))
            SetColumnWidth(widthKey_ + std::to_string(column), header->sectionSize(column),
                           hooks_.Prompter());
}

} // namespace qfo
