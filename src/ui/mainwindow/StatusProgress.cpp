/*
 * Drives the status bar during long work: it shows either a plain text or, while a progress runs,
 * an animation icon, a bar with its caption inside, a priority menu and a stop button. A progress
 * engine calls it through the TProgressDisplay interface: ShowProgress sets the range and first
 * value, SetPosition and UpdateProgress follow it, and HideProgress restores the text. Positions
 * wider than int are divided by scale_, and bar updates are queued so that many steps between
 * event rounds cost one repaint. The event-processing calls hold back user input unless the
 * installed predicate allows it.
 */
#include "ui/mainwindow/StatusProgress.h"

#include "loading/progress/Progress.h"
#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "platform/ThreadPriority.h"

#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <climits>

namespace qfo {
namespace {

constexpr const char* PriorityCaptions[] = {"High", "Normal", "Low"};
constexpr const char* PriorityNames[] = {"PriorityHigh", "PriorityNormal", "PriorityLow"};
// How often the wait for work on the shared pool asks whether it is done: a report's computation waits for
// several pieces of work in turn, and each wait would otherwise end up to one interval late.
constexpr std::chrono::milliseconds AskInterval{1};
// The animation turns a standard icon by these steps.
constexpr int AnimationFrames = 8;

} // namespace

TStatusProgress::TStatusProgress(QStatusBar& statusBar)
    : QObject(&statusBar)
    , statusText_(new QLabel(&statusBar))
    , image_(new QLabel(&statusBar))
    , bar_(new QProgressBar(&statusBar))
    , priority_(new QToolButton(&statusBar))
    , priorityMenu_(new QMenu(priority_))
    , priorities_(new QActionGroup(priority_))
    , stop_(new QToolButton(&statusBar)) {
    statusText_->setObjectName("StatusSimpleText");
    statusText_->setTextFormat(Qt::PlainText);
    image_->setObjectName("ProgressImageItem");
    bar_->setObjectName("Progress");
    bar_->setTextVisible(true);
    bar_->setAlignment(Qt::AlignCenter);
    QFont bold = bar_->font();
    bold.setBold(true);
    bar_->setFont(bold);
    priority_->setObjectName("ProgressPriority");
    priority_->setPopupMode(QToolButton::InstantPopup);
    priority_->setText("Priority: Normal");
    priority_->setMenu(priorityMenu_);
    // Tags 0..2 index both caption arrays and the action group's list, and Normal (1) starts
    // checked. Choosing an item stores the tag and then reapplies it through ApplyPriority, so the
    // menu, the button text and the thread priority all follow the setting.
    for (int tag = 0; tag < 3; ++tag) {
        QAction* item = priorityMenu_->addAction(PriorityCaptions[tag]);
        item->setObjectName(PriorityNames[tag]);
        item->setCheckable(true);
        item->setChecked(tag == 1);
        priorities_->addAction(item);
        connect(item, &QAction::triggered, this, [this, tag] {
            GetRegistryCenter().Values().SetValue("Priority", tag);
            ApplyPriority();
        });
    }
    stop_->setObjectName("ProgressStopItem");
    stop_->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserStop));
    stop_->setToolTip("Stop");
    stop_->setAutoRaise(true);
    connect(stop_, &QToolButton::clicked, this, [this] {
        if (progress_)
            progress_->ProgressStopItemClick();
    });
    statusBar.addWidget(statusText_, 1);
    statusBar.addWidget(image_);
    statusBar.addWidget(bar_, 1);
    statusBar.addPermanentWidget(priority_);
    statusBar.addPermanentWidget(stop_);
    // Starts with only the plain text showing.
    HideProgress();
}

int TStatusProgress::FrameCount(TProgressAnimation animation) const {
    return animation == TProgressAnimation::None ? 0 : AnimationFrames;
}

void TStatusProgress::SetRange(const TProgressBar& bar) {
    scale_ = 1;
    // Doubles the divisor until the maximum fits in an int: for a maximum of 5,000,000,000 the
    // divisor goes 1, 2, 4, and the bar's range becomes 0..1,250,000,000.
    while (bar.Max / scale_ > INT_MAX)
        scale_ *= 2;
    bar_->setRange(0, static_cast<int>(bar.Max / scale_));
}

void TStatusProgress::ShowFrame(const TProgressBar& bar) {
    if (bar.ImageIndex < 0 || bar.Animation == TProgressAnimation::None) {
        image_->clear();
        return;
    }
    const QIcon icon = QApplication::style()->standardIcon(
        bar.Animation == TProgressAnimation::Download ? QStyle::SP_ArrowDown : QStyle::SP_BrowserReload);
    // The frames are the icon turned step by step.
    QPixmap pixmap = icon.pixmap(16, 16);
    QTransform turn;
    // Frame n turns the icon by n eighths of a turn, e.g. frame 3 by 135 degrees; turning enlarges
    // the pixmap's bounding box, so it is scaled back to 16 x 16.
    turn.rotate(360.0 * bar.ImageIndex / AnimationFrames);
    image_->setPixmap(pixmap.transformed(turn, Qt::SmoothTransformation).scaled(16, 16, Qt::KeepAspectRatio));
}

void TStatusProgress::ShowProgress(const TProgressBar& bar, bool showPriority, bool showStop) {
    SetRange(bar);
    shownValue_ = static_cast<int>(bar.Position / scale_);
    bar_->setValue(shownValue_);
    bar_->setFormat(QString::fromUtf8(bar.Caption));
    ShowFrame(bar);
    statusText_->hide();
    image_->setVisible(bar.Animation != TProgressAnimation::None);
    bar_->show();
    priority_->setVisible(showPriority);
    stop_->setVisible(showStop);
}

void TStatusProgress::SetPosition(std::int64_t position) {
    // Clamped to the bar's maximum before scaling down, so a position past the end shows a full
    // bar.
    shownValue_ = static_cast<int>(std::min(position, bar_->maximum() * scale_) / scale_);
    // A value equal to the bar's, or one arriving while an update is already queued, only
    // refreshes shownValue_; the queued call reads the latest value when it runs.
    if (shownValue_ == bar_->value() || valuePosted_)
        return;
    // Every value the bar takes measures its text, and a computation steps thousands of times between two
    // rounds of events: the bar takes the latest value once, with the next events, and paints it then.
    valuePosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            valuePosted_ = false;
            bar_->setValue(shownValue_);
        },
        Qt::QueuedConnection);
}

void TStatusProgress::UpdateProgress(const TProgressBar& bar) {
    bar_->setFormat(QString::fromUtf8(bar.Caption));
    ShowFrame(bar);
}

QEventLoop::ProcessEventsFlags TStatusProgress::EventsToHandle() const {
    // Without a predicate, or while it is false, clicks and keys stay queued until a later round
    // that allows them.
    return inputAllowed_ && inputAllowed_() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
}

void TStatusProgress::ProcessMessages() {
    QApplication::processEvents(EventsToHandle());
}

void TStatusProgress::ProcessMessagesUntil(const std::function<bool()>& finished) {
    // Returns at once when the work is already done, so no nested loop starts.
    if (finished())
        return;
    // The loop sleeps until an event or the next ask; a modal box opened meanwhile asks from its own loop.
    QEventLoop loop;
    QTimer ask;
    ask.setInterval(AskInterval);
    connect(&ask, &QTimer::timeout, &loop, [&] {
        if (finished())
            loop.quit();
    });
    ask.start();
    loop.exec(EventsToHandle());
}

void TStatusProgress::HideProgress() {
    image_->hide();
    bar_->hide();
    priority_->hide();
    stop_->hide();
    statusText_->clear();
    statusText_->show();
}

void TStatusProgress::SetStatusText(std::string_view text) {
    statusText_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TStatusProgress::ApplyPriority() {
    const int tag = static_cast<int>(VarToInt(GetRegistryCenter().Values().GetValue("Priority")));
    // A stored value outside 0..2 changes nothing.
    if (tag < 0 || tag > 2)
        return;
    priority_->setText(QString("Priority: ") + PriorityCaptions[tag]);
    priorities_->actions().at(tag)->setChecked(true);
    SetCurrentThreadPriority(static_cast<TThreadPriority>(tag));
}

} // namespace qfo
