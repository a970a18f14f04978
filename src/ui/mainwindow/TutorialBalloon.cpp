/*
 * Shows one stay-on-top, frameless balloon that walks through a list of tips, each pointing at a
 * widget, with a Next button, a close button and a "Don't show again" check box. ShowTutorial
 * keeps at most one balloon open through a guarded global pointer, replacing any earlier one.
 * ShowStep lays out the current tip and places the window beside its widget. Next advances; after
 * the last tip, a 20-second timeout or the close button, the balloon closes and writes its
 * setting. paintEvent draws the body and a pointer on the side that pointer_ records.
 */
#include "ui/mainwindow/TutorialBalloon.h"

#include "model/RegistryCenter.h"
#include "model/SettingValue.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qfo {

namespace {

constexpr int PointerIndent = 15;
constexpr int StepMilliseconds = 20000;
const QColor Caption(153, 180, 209); // the active caption colour of the desktop we draw for
// White would read at 2:1 on it; this is the nearest grey that reads at 4.5:1.
const QColor CaptionText(0x44, 0x44, 0x44);

// QPointer becomes null once the balloon is deleted, so OpenTutorial reports no balloon after it
// has closed and been deleted.
QPointer<TTutorialBalloon> Balloon;

QLabel* CaptionLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, Caption);
    p.setColor(QPalette::WindowText, CaptionText);
    label->setPalette(p);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(16);
    label->setFont(font);
    return label;
}

} // namespace

TTutorialBalloon::TTutorialBalloon(std::vector<TTip> tips, QString title, std::string settingName)
    : QWidget(nullptr, ::Qt::Tool | ::Qt::WindowStaysOnTopHint | ::Qt::FramelessWindowHint)
    , tips_(std::move(tips))
    , title_(std::move(title))
    , settingName_(std::move(settingName))
    , titleBar_(CaptionLabel(this))
    , topStrip_(new QWidget(this))
    , text_(new QLabel(this))
    , dontShow_(new QCheckBox("Don't show again", this))
    , next_(new QPushButton("Next", this))
    , timer_(new QTimer(this)) {
    setObjectName("frmTutorialBalloon");
    setAttribute(::Qt::WA_DeleteOnClose);
    setAttribute(::Qt::WA_ShowWithoutActivating);
    // The first tip that has a widget decides which window keeps the keyboard; tips without one
    // are skipped.
    for (const TTip& tip : tips_)
        if (tip.Control && !returnTo_)
            returnTo_ = tip.Control->window();
    setAttribute(::Qt::WA_TranslucentBackground);
    titleBar_->setObjectName("TitleBar");
    topStrip_->setObjectName("TopStrip");
    topStrip_->setFixedHeight(15);
    text_->setObjectName("HTMLabel1");
    text_->setTextFormat(::Qt::RichText);
    text_->setWordWrap(true);
    text_->setMinimumWidth(260);
    QFont font = text_->font();
    font.setPixelSize(13);
    text_->setFont(font);
    dontShow_->setObjectName("DontShowCheckBox");
    next_->setObjectName("NextButton");
    next_->setFlat(true);
    auto* close = new QPushButton("X", titleBar_);
    close->setObjectName("CloseButton");
    close->setFlat(true);
    close->setStyleSheet(QString("color: %1; font-weight: bold;").arg(CaptionText.name()));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(next_, &QPushButton::clicked, this, &TTutorialBalloon::Next);
    timer_->setSingleShot(true);
    timer_->setInterval(StepMilliseconds);
    connect(timer_, &QTimer::timeout, this, &QWidget::close);

    auto* titleLayout = new QHBoxLayout(titleBar_);
    titleLayout->setContentsMargins(0, 0, 4, 0);
    titleLayout->addStretch();
    titleLayout->addWidget(close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dontShow_);
    buttons->addStretch();
    buttons->addWidget(next_);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(topStrip_);
    layout->addWidget(titleBar_);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    ShowStep();
}

void TTutorialBalloon::ShowStep() {
    const TTip& tip = tips_[static_cast<std::size_t>(step_)];
    // On the last step the button reads Close, since Next then closes the balloon.
    if (step_ + 1 == static_cast<int>(tips_.size()))
        next_->setText("Close");
    next_->setVisible(!tip.HideNext);
    if (tip.NoTimer)
        timer_->stop();
    else
        timer_->start();
    // A missing or hidden widget leaves the text, shape and place of the previous step, though the
    // Next button and the timer already follow this step.
    if (!tip.Control || !tip.Control->isVisible())
        return;
    pointer_ = tip.Position;
    titleBar_->setVisible(!title_.isEmpty());
    titleBar_->setText((pointer_ == 2 ? "     " : "  ") + title_);
    text_->setText(tip.Text);
    topStrip_->setVisible(pointer_ == 4);
    // The pointer's side gets 15 px more margin, which paintEvent leaves outside the rounded body;
    // e.g. position 2 gets a left margin of 23 and a right margin of 8.
    const int right = pointer_ == 1 ? PointerIndent + 8 : 8, left = pointer_ == 2 ? PointerIndent + 8 : 8;
    const int bottom = pointer_ == 3 ? PointerIndent + 8 : 8;
    layout()->setContentsMargins(left, 4, right, bottom);
    adjustSize();

    const QWidget& c = *tip.Control;
    // The anchor is the control's top-left corner, or its right edge for position 2 and its bottom
    // edge for position 4, then shifted by the tip's X and Y.
    QPoint anchor = c.mapToGlobal(QPoint(pointer_ == 2 ? c.width() : 0, pointer_ == 4 ? c.height() : 0));
    anchor += QPoint(tip.X, tip.Y);
    const QSize size = sizeHint();
    // Position 1 puts the balloon's right edge at the anchor, 2 its left edge, 3 its bottom, and 4
    // its top-left corner; 1 and 2 also lift it by 15 px. Any other value centres the balloon on
    // the anchor.
    switch (pointer_) {
    case 1:
        move(anchor.x() - size.width(), anchor.y() - PointerIndent);
        break;
    case 2:
        move(anchor.x(), anchor.y() - PointerIndent);
        break;
    case 3:
        move(anchor.x(), anchor.y() - size.height());
        break;
    case 4:
        move(anchor);
        break;
    default:
        move(anchor - QPoint(size.width() / 2, size.height() / 2));
    }
    update();
}

void TTutorialBalloon::Next() {
    timer_->stop();
    // Past the last tip the balloon closes rather than indexing beyond tips_.
    if (++step_ >= static_cast<int>(tips_.size())) {
        close();
        return;
    }
    ShowStep();
}

bool TTutorialBalloon::event(QEvent* event) {
    // A pointer at the user's work, not a window to type in: the keyboard stays with the window it points
    // at, and so does the ownership of the dialogs that open over the active window (closing the balloon
    // would take them along).
    if (event->type() == QEvent::WindowActivate && returnTo_ && returnTo_ != this)
        returnTo_->activateWindow();
    return QWidget::event(event);
}

void TTutorialBalloon::closeEvent(QCloseEvent* event) {
    // Writes true while the box is unchecked, so the tutorial shows again; every close, whether by
    // button, timer or CloseTutorial, writes it.
    GetRegistryCenter().Values().SetValue(settingName_, !dontShow_->isChecked());
    QWidget::closeEvent(event);
}

// The balloon: rounded corners, a 2-pixel grey border and, but for position 0, a pointer at its place.
void TTutorialBalloon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The body is inset by 1 px all round for the 2-px pen, and by the pointer indent more on the
    // pointer's side.
    const QRectF body = QRectF(rect()).adjusted(pointer_ == 2 ? PointerIndent + 1 : 1, 1,
                                                pointer_ == 1 ? -PointerIndent - 1 : -1,
                                                pointer_ == 3 ? -PointerIndent - 1 : -1);
    QPainterPath path;
    path.addRoundedRect(body, 10, 10);
    QPolygonF pointer;
    const qreal w = width(), h = height();
    if (pointer_ == 1)
        pointer << QPointF(body.right() - 1, 12) << QPointF(w - 1, 1) << QPointF(body.right() - 1, 30);
    else if (pointer_ == 2)
        pointer << QPointF(body.left() + 1, 12) << QPointF(1, 1) << QPointF(body.left() + 1, 30);
    else if (pointer_ == 3)
        pointer << QPointF(12, body.bottom() - 1) << QPointF(1, h - 1) << QPointF(30, body.bottom() - 1);
    else if (pointer_ == 4)
        pointer << QPointF(12, body.top() + 1) << QPointF(1, 1) << QPointF(30, body.top() + 1);
    if (!pointer.isEmpty()) {
        QPainterPath tip;
        tip.addPolygon(pointer);
        // Uniting the triangle with the body makes one outline, so no border line crosses the
        // pointer's base.
        path = path.united(tip);
    }
    p.setPen(QPen(QColor(128, 128, 128), 2));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(path);
}

void ShowTutorial(std::vector<TTip> tips, const QString& title, const std::string& settingName) {
    CloseTutorial();
    if (tips.empty())
        return;
    Balloon = new TTutorialBalloon(std::move(tips), title, settingName);
    // The check box starts as the inverse of the stored setting, matching what closeEvent writes
    // back.
    Balloon->findChild<QCheckBox*>("DontShowCheckBox")
        ->setChecked(!VarToBool(GetRegistryCenter().Values().GetValue(settingName)));
    Balloon->show();
}

void CloseTutorial() {
    if (Balloon) {
        Balloon->close();
        delete Balloon.data();
    }
}

TTutorialBalloon* OpenTutorial() {
    return Balloon.data();
}

} // namespace qfo
