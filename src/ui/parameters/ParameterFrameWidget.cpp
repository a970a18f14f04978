#include "ui/parameters/ParameterFrameWidget.h"

#include "reports/ParameterFrame.h"
#include "ui/parameters/ParameterPageForm.h"
#include "ui/parameters/ParameterPageForms.h"
#include "ui/widgets/QtText.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qfo {
namespace {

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
        pages_.push_back(BuildPage(*page));
        layout->addWidget(pages_.back().Header);
        layout->addWidget(pages_.back().Body);
        // Every header is followed by a gap of one header height.
        layout->addSpacing(pages_.back().Header->sizeHint().height());
    }
    layout->addStretch(1);
    setWidget(column);
    SetPageColors(Qt::white, QColor(239, 243, 255));
    LoadFromPages();
}

void TParameterFrameWidget::SetPageColors(const QColor& colour, const QColor& fill) {
    QPalette own = widget()->palette();
    own.setColor(QPalette::Window, colour);
    widget()->setPalette(own);
    fill_ = fill;
    for (const TPage& page : pages_)
        page.Body->setStyleSheet(QString("#%1 { background: %2; border: 1px solid %3; }")
                                     .arg(page.Body->objectName(), fill.name(), FrameColor.name()));
}

QColor TParameterFrameWidget::PageColor() const {
    return widget()->palette().color(QPalette::Window);
}

QColor TParameterFrameWidget::PageFillColor() const {
    return fill_;
}

TParameterFrameWidget::TPage TParameterFrameWidget::BuildPage(TParameterSubFrame& object) {
    TPage page;
    page.Object = &object;
    QWidget* column = widget() ? widget() : this;
    page.Header = new QToolButton(column);
    page.Header->setObjectName(ToQString(object.ClassName()) + "Header");
    page.Header->setText(ToQString(object.Caption()));
    page.Header->setCheckable(true);
    page.Header->setCursor(Qt::PointingHandCursor);
    page.Header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    page.Header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    page.Header->setMinimumHeight(page.Header->fontMetrics().height() * 2);
    page.Header->setStyleSheet(QString("QToolButton { color: white; font-weight: bold; text-align: left; "
                                       "background: %1; border: none; padding-left: 8px; }")
                                   .arg(FrameColor.name()));

    page.Body = new QWidget(column);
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

    const int index = static_cast<int>(pages_.size());
    connect(page.Header, &QToolButton::clicked, this,
            [this, index](bool opened) { SetPageOpened(index, opened); });
    connect(page.Lock, &QToolButton::toggled, this, [&object](bool locked) { object.Locked = locked; });
    return page;
}

void TParameterFrameWidget::LoadFromPages() {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        TPage& page = pages_[i];
        page.Form->Load();
        const QSignalBlocker quiet(page.Lock);
        page.Lock->setChecked(page.Object->Locked);
        SetPageOpened(static_cast<int>(i), page.Object->Opened);
    }
}

void TParameterFrameWidget::SetPageOpened(int index, bool opened) {
    TPage& page = pages_.at(static_cast<std::size_t>(index));
    page.Object->Opened = opened;
    page.Header->setChecked(opened);
    page.Header->setArrowType(opened ? Qt::UpArrow : Qt::DownArrow);
    page.Body->setVisible(opened);
}

bool TParameterFrameWidget::PageOpened(int index) const {
    return pages_.at(static_cast<std::size_t>(index)).Object->Opened;
}

} // namespace qfo
