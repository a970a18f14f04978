#include "model/HitStore.h"
#include "model/QuarryModel.h"
#include "model/SessionList.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "ui/frames/ReportListFrame.h"
#include "ui/frames/ReportRowsModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <map>
#include <utility>

namespace qfo {
namespace {

// Per kind of list (its frame class), the frame that got rows last.
QPointer<TReportListFrame>& KindsLastFrame(const std::string& kind) {
    static std::map<std::string, QPointer<TReportListFrame>> lastFrames;
    return lastFrames[kind];
}

} // namespace

void TReportListFrame::ConnectSortClicks() {
    disconnect(sortClicks_);
    sortClicks_ = connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this,
                          [this](int column) { report_.GetManager().SortActiveReport(column); });
}

TReportListFrame* TReportListFrame::KindsViewToTake() const {
    TReportListFrame* const other = KindsLastFrame(widthKey_).data();
    // Only a view without rows gains: one that has rows already keeps its sections.
    if (sharesView_ && other && other != this && !other->isVisible() && !other->givenAway_ &&
        model_->rowCount() == 0 && other->model_->rowCount() > 0)
        return other;
    return nullptr;
}

void TReportListFrame::TakeOverKindsView() {
    if (!sharesView_)
        return;
    if (TReportListFrame* other = KindsViewToTake())
        ExchangeViews(*other);
    KindsLastFrame(widthKey_) = this;
}

void TReportListFrame::StartRowsAhead() {
    if (!sharesView_ || model_->rowCount() > 0 || KindsViewToTake())
        return;
    const TQuarryModel* model = report_.Model();
    if (!model)
        return;
    // Every hit or every session of the current set: no list of the kind has more rows.
    if (details_)
        mostRows_ = model->Hits ? model->Hits->Count() : 0;
    else
        mostRows_ = model->Sessions ? model->Sessions->Count() : 0;
    if (!rowsAhead_) {
        rowsAhead_ = new QTimer(this);
        rowsAhead_->setInterval(0);
        connect(rowsAhead_, &QTimer::timeout, this, &TReportListFrame::AddRowsAhead);
    }
    rowsAhead_->start();
}

void TReportListFrame::AddRowsAhead() {
    // A step makes its sections in a few milliseconds.
    constexpr int Step = 200'000;
    const int rows = std::min(Step, mostRows_ - model_->rowCount());
    if (rows > 0) {
        model_->AddRowsAhead(rows);
        return;
    }
    rowsAhead_->stop();
    // The header sums its rows' positions when it is first asked for one, which would be when the list
    // shows: a pass over every row, made here in a turn of its own.
    if (model_->rowCount() > 0)
        list_->verticalHeader()->sectionPosition(model_->rowCount() - 1);
}

void TReportListFrame::ExchangeViews(TReportListFrame& other) {
    QTableView* const mine = list_;
    QTableView* const theirs = other.list_;
    const QModelIndex current = theirs->currentIndex();
    other.givenAway_ =
        TViewState{other.SelectedRow(), current.row(), current.column(), theirs->verticalScrollBar()->value(),
                   theirs->horizontalScrollBar()->value()};
    // What each frame set on its view stays with the frame: columns, sort arrow, font, held updates.
    const QByteArray myColumns = mine->horizontalHeader()->saveState();
    const QByteArray theirColumns = theirs->horizontalHeader()->saveState();
    const bool myFontSet = mine->testAttribute(Qt::WA_SetFont);
    const bool theirFontSet = theirs->testAttribute(Qt::WA_SetFont);
    const QFont myFont = mine->font();
    const QFont theirFont = theirs->font();
    const bool myUpdates = mine->updatesEnabled();
    const bool theirUpdates = theirs->updatesEnabled();
    const int page = views_->currentIndex();
    const int otherPage = other.views_->currentIndex();

    mine->viewport()->removeEventFilter(this);
    theirs->viewport()->removeEventFilter(&other);
    views_->removeWidget(mine);
    other.views_->removeWidget(theirs);
    std::swap(list_, other.list_);
    std::swap(model_, other.model_);
    for (TReportListFrame* frame : {this, &other}) {
        frame->model_->setParent(frame);
        frame->model_->SetRows(frame->report_);
        frame->views_->insertWidget(ListPage, frame->list_);
        frame->list_->viewport()->installEventFilter(frame);
        frame->ConnectSortClicks();
    }
    views_->setCurrentIndex(page);
    other.views_->setCurrentIndex(otherPage);

    theirs->horizontalHeader()->restoreState(myColumns);
    mine->horizontalHeader()->restoreState(theirColumns);
    theirs->setFont(myFontSet ? myFont : QFont());
    mine->setFont(theirFontSet ? theirFont : QFont());
    theirs->setUpdatesEnabled(myUpdates);
    mine->setUpdatesEnabled(theirUpdates);
    // A new frame's list starts at its first row and column.
    theirs->verticalScrollBar()->setValue(0);
    theirs->horizontalScrollBar()->setValue(0);
}

void TReportListFrame::RefillView() {
    model_->Reload();
}

void TReportListFrame::RestoreViewState() {
    const TViewState state = *std::exchange(givenAway_, std::nullopt);
    // The scroll bars take their ranges from the list's laid-out size.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    list_->doItemsLayout();
    QItemSelectionModel* selection = list_->selectionModel();
    if (state.CurrentRow >= 0)
        selection->setCurrentIndex(model_->index(state.CurrentRow, state.CurrentColumn),
                                   QItemSelectionModel::NoUpdate);
    if (state.SelectedRow >= 0)
        selection->select(model_->index(state.SelectedRow, 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->verticalScrollBar()->setValue(state.Vertical);
    list_->horizontalScrollBar()->setValue(state.Horizontal);
}

} // namespace qfo
