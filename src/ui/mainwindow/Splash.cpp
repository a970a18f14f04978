/*
 * Shows a frameless, fixed-size start-up window with a progress text and a ten-step bar, and keeps
 * it up for a minimum time. The single-shot timer starts in the constructor, so the minimum counts
 * from construction, not from showing. Step serves start-up code that runs no event loop;
 * CloseWhenShownLongEnough then handles events until the timer fires or a click stops it, and then
 * closes.
 */
#include "ui/mainwindow/Splash.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <thread>

namespace qfo {
namespace {

constexpr int SplashWidth = 580;
constexpr int SplashHeight = 400;
constexpr const char* Grey = "color: #808080;";

} // namespace

TSplash::TSplash()
    : QWidget(nullptr, ::Qt::SplashScreen | ::Qt::FramelessWindowHint) {
    setObjectName("frmSplash");
    setFixedSize(SplashWidth, SplashHeight);
    progressText_ = new QLabel("Loading...", this);
    progressText_->setObjectName("lblProgesss");
    progressText_->setStyleSheet(Grey);
    progressText_->setAlignment(::Qt::AlignRight | ::Qt::AlignVCenter);
    // The label and the bar both end 16 px from the right edge (580 - 320 + 304 = 564), and the
    // label sits just below the bar.
    progressText_->setGeometry(SplashWidth - 320, SplashHeight - 28, 304, 18);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("AdvProgressBar1");
    bar_->setRange(0, Steps);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setGeometry(SplashWidth - 116, SplashHeight - 40, 100, 8);
    auto* version = new QLabel("Web log analyzer", this);
    version->setStyleSheet(Grey);
    version->setGeometry(16, SplashHeight - 28, 240, 18);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->start(MinimumMilliseconds);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplash::Step(std::string_view text) {
    progressText_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // Capped at Steps, so an eleventh call changes the text but leaves the bar full.
    bar_->setValue(std::min(bar_->value() + 1, Steps));
    // repaint paints at once rather than scheduling an update, because no event loop runs between
    // steps to deliver one.
    repaint();
    // Each step stays readable for a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

bool TSplash::Waiting() const {
    return timer_->isActive();
}

void TSplash::CloseWhenShownLongEnough() {
    while (timer_->isActive())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    close();
}

void TSplash::mousePressEvent(QMouseEvent* event) {
    timer_->stop();
    QWidget::mousePressEvent(event);
}

void TSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), ::Qt::white);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, QColor("#1c5d99"));
    band.setColorAt(1, QColor("#3fa7d6"));
    painter.fillRect(0, 0, width(), 250, band);
    painter.setPen(::Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    // Two translucent rings share the centre (470, 120); the small dot sits on the inner ring's
    // rightmost point, 95 px right of that centre.
    painter.drawEllipse(QPoint(470, 120), 150, 150);
    painter.drawEllipse(QPoint(470, 120), 95, 95);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(QPoint(470 + 95, 120), 9, 9);
    painter.setPen(::Qt::white);
    QFont title = font();
    title.setPixelSize(40);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(32, 110, 520, 60), ::Qt::AlignLeft | ::Qt::AlignVCenter, "Quarry Fen Orbit");
    QFont subtitle = font();
    subtitle.setPixelSize(16);
    painter.setFont(subtitle);
    painter.drawText(QRect(34, 165, 520, 30), ::Qt::AlignLeft | ::Qt::AlignVCenter,
                     "Interactive analysis of web-server access logs");
}

} // namespace qfo
