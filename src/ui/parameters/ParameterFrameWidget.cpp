/*
 * Builds the parameter panel as a scrolling column of page headers, each followed by a gap. A
 * page's body is built the first time it opens or is asked for, and it is inserted right after its
 * header. Opening, locking and control changes write through to the page objects, which hold the
 * state. LoadFromPages pushes the objects back into the built bodies and opens or closes each
 * page. The colours are kept in the column's palette and in fill_, and are reapplied to every
 * built body.
 */
#include "ui/parameters/ParameterFrameWidget.h"

#include "reports/ParameterFrame.h"
#include "ui/parameters/ParameterPageForm.h"
#include "ui/parameters/ParameterPageForms.h"
#include "ui/widgets/QtText.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qfo {
namespace {

// Used for the headers' background and the bodies' borders.
const QColor FrameColor(76, 114, 146);

} // namespace

TParameterFrameWidget::TParameterFrameWidget(TParameterFrame& frame, std::function<void()> refresh,
                                             TGoalLinks goalLinks, QWidget* parent)
    : QScrollArea(parent)
    , frame_(frame)
    , refresh_(std::move(refresh))
    , goalLinks_(std::move(goalLinks)) {
    setObjectName("ParameterFrame");
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget(this);
    column->setObjectName("FramePage1");
    column->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(4, 15, 4, 8);
    layout->setSpacing(0);
    for (const auto& page : frame_.Pages()) {
        // The header's index is its position in pages_, which its click handler keeps.
        QToolButton* header = BuildHeader(*page, static_cast<int>(pages_.size()));
        pages_.push_back({page.get(), header});
        layout->addWidget(header);
        // Every header is followed by a gap of one header height; a body comes between them.
        layout->addSpacing(header->sizeHint().height());
    }
    layout->addStretch(1);
    setWidget(column);
    // Set after setWidget, since the colours go to widget()'s palette.
    SetPageColors(Qt::white, QColor(239, 243, 255));
    // Opens the pages whose objects are marked open, building their bodies.
    LoadFromPages();
}

void TParameterFrameWidget::SetPageColors(const QColor& colour, const QColor& fill) {
    QPalette own = widget()->palette();
    own.setColor(QPalette::Window, colour);
    widget()->setPalette(own);
    fill_ = fill;
    // Bodies not yet built take fill_ when BuildBody runs.
    for (const TPage& page : pages_)
        if (page.Body)
            SetBodyColors(*page.Body);
}

void TParameterFrameWidget::SetBodyColors(QWidget& body) const {
    // The ID selector matches only the body itself, by the object name BuildBody gave it, so its
    // controls keep their own look.
    body.setStyleSheet(QString("#%1 { background: %2; border: 1px solid %3; }")
                           .arg(body.objectName(), fill_.name(), FrameColor.name()));
}

QColor TParameterFrameWidget::PageColor() const {
    return widget()->palette().color(QPalette::Window);
}

QColor TParameterFrameWidget::PageFillColor() const {
    return fill_;
}

QToolButton* TParameterFrameWidget::BuildHeader(TParameterSubFrame& object, int index) {
    // In the constructor the column is not yet the scroll area's widget, so the header starts
    // under the scroll area until the column's layout takes it.
    auto* header = new QToolButton(widget() ? widget() : this);
    header->setObjectName(ToQString(object.ClassName()) + "Header");
    header->setText(ToQString(object.Caption()));
    header->setCheckable(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setMinimumHeight(header->fontMetrics().height() * 2);
    header->setStyleSheet(QString("QToolButton { color: white; font-weight: bold; text-align: left; "
                                  "background: %1; border: none; padding-left: 8px; }")
                              .arg(FrameColor.name()));
    // clicked carries the new checked state, which becomes the page's opened state.
    connect(header, &QToolButton::clicked, this,
            [this, index](bool opened) { SetPageOpened(index, opened); });
    return header;
}

void TParameterFrameWidget::BuildBody(TPage& page) {
    TParameterSubFrame& object = *page.Object;
    // Made and polished apart from the frame, as it was when every page was made with the frame: the
    // body's style sheet keeps each control's palette and font as polished and gives them back at every
    // switch of the style, so a body made under the themed frame would keep that theme's colours.
    page.Body = new QWidget;
    page.Body->setObjectName(ToQString(object.ClassName()));
    page.Body->setAutoFillBackground(true);
    auto* bodyLayout = new QVBoxLayout(page.Body);
    bodyLayout->setContentsMargins(1, 1, 1, 1);
    bodyLayout->setSpacing(0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    page.Lock = new QToolButton(page.Body);
    page.Lock->setObjectName("LockButton");
    page.Lock->setCheckable(true);
    page.Lock->setAutoRaise(true);
    page.Lock->setCursor(Qt::PointingHandCursor);
    page.Lock->setToolTip("Lock this page");
    page.Lock->setText("Lock");
    auto* help = new QToolButton(page.Body);
    help->setObjectName("HelpButton");
    help->setAutoRaise(true);
    help->setCursor(Qt::PointingHandCursor);
    help->setToolTip("Help for this parameter page");
    help->setText("?");
    buttons->addWidget(page.Lock);
    buttons->addWidget(help);
    bodyLayout->addLayout(buttons);
    page.Form = new TParameterPageForm(refresh_, page.Body);
    AddPageControls(*page.Form, object, &goalLinks_);
    bodyLayout->addWidget(page.Form);
    SetBodyColors(*page.Body);
    page.Body->ensurePolished();
    page.Body->hide();
    auto* column = static_cast<QVBoxLayout*>(widget()->layout());
    // insertWidget reparents the body into the column right after its header, ahead of the gap
    // that follows the header.
    column->insertWidget(column->indexOf(page.Header) + 1, page.Body);
    FollowHeaderWithBody(page);
    // The handler holds the page object by reference and writes Locked on every toggle.
    connect(page.Lock, &QToolButton::toggled, this, [&object](bool locked) { object.Locked = locked; });
    // PageBuilt goes out before the controls are loaded, so the theme colours the body first.
    emit PageBuilt(page.Body);
    LoadPage(page);
}

void TParameterFrameWidget::FollowHeaderWithBody(const TPage& page) const {
    // A body made after the headers joins the end of the window's focus chain: Tab from a header goes
    // through its own page's controls before the next header, as it does for a body made with it.
    std::vector<QWidget*> stops;
    // Walks the window's focus chain from the body while it stays inside the body. It keeps each
    // focusable widget that is not inside one already kept, so a composite control counts once and
    // its inner parts do not.
    for (QWidget* w = page.Body->nextInFocusChain(); page.Body->isAncestorOf(w); w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus &&
            std::none_of(stops.begin(), stops.end(), [w](QWidget* stop) { return stop->isAncestorOf(w); }))
            stops.push_back(w);
    QWidget* previous = page.Header;
    for (QWidget* stop : stops) {
        // Chaining the stops after the header moves them in the window's tab order to follow it.
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

QWidget* TParameterFrameWidget::PageBody(int index) {
    // at() throws for an index outside the pages.
    TPage& page = pages_.at(static_cast<std::size_t>(index));
    if (!page.Body)
        BuildBody(page);
    return page.Body;
}

void TParameterFrameWidget::LoadPage(TPage& page) {
    page.Form->Load();
    // The blocker keeps the toggled handler, which writes Locked, from running when the button is
    // set from the object.
    const QSignalBlocker quiet(page.Lock);
    page.Lock->setChecked(page.Object->Locked);
}

void TParameterFrameWidget::LoadFromPages() {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i].Body)
            LoadPage(pages_[i]);
        // An opened page that is not yet built is built and loaded by SetPageOpened, not above.
        SetPageOpened(static_cast<int>(i), pages_[i].Object->Opened);
    }
}

void TParameterFrameWidget::SetPageOpened(int index, bool opened) {
    TPage& page = pages_.at(static_cast<std::size_t>(index));
    page.Object->Opened = opened;
    page.Header->setChecked(opened);
    page.Header->setArrowType(opened ? Qt::UpArrow : Qt::DownArrow);
    // Closing a page that was never built builds nothing; opening one builds it.
    if (opened || page.Body)
        PageBody(index)->setVisible(opened);
}

bool TParameterFrameWidget::PageOpened(int index) const {
    return pages_.at(static_cast<std::size_t>(index)).Object->Opened;
}

} // namespace qfo
