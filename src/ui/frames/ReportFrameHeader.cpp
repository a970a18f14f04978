/*
 * Builds the coloured band at the top of a report frame: a tree icon, a bold name button, and
 * List, Chart and Info buttons at the right, all styled by one helper. List and Chart sit in an
 * exclusive button group and start hidden. A caller shows them with SetViewButtonsVisible and
 * reads the choice through ChartChosen, which counts only when Chart is shown and checked. Clicks
 * become NameClicked and ListOrChartChosen, while Info's toggled signal is forwarded as
 * InfoToggled except when SetHeader or SetInfoDown set it, since those block its signals.
 */
#include "ui/frames/ReportFrameHeader.h"

#include "ui/mainwindow/ReportTreeIcons.h"
#include "ui/widgets/QtText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace qfo {

TReportFrameHeader::TReportFrameHeader(QWidget* parent)
    : QFrame(parent) {
    setObjectName("NamePanel");
    setMinimumHeight(32);
    setAutoFillBackground(true);
    // One palette for the whole band: white text and button text on a blue fill.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(76, 114, 146));
    colours.setColor(QPalette::WindowText, Qt::white);
    colours.setColor(QPalette::ButtonText, Qt::white);
    setPalette(colours);

    image_ = new QLabel(this);
    image_->setObjectName("Image1");
    image_->setFixedWidth(26);
    // The name button pops up at once on a click and shows only text; the appended down-pointing
    // triangle marks it as a menu.
    name_ = HeaderButton("NameButton", "Report name", {});
    name_->setArrowType(Qt::NoArrow);
    name_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    name_->setPopupMode(QToolButton::InstantPopup);
    QFont nameFont = name_->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(16);
    name_->setFont(nameFont);
    name_->setText(name_->text() + QString::fromUtf8(" \u25BE"));
    list_ = HeaderButton("btnList", "List", "See report as a list");
    chart_ = HeaderButton("btnChart", "Chart", "See report as a chart");
    info_ = HeaderButton("btnInfo", "Info", "Show/hide information about this report type");
    list_->setCheckable(true);
    chart_->setCheckable(true);
    info_->setCheckable(true);
    // List starts checked and Info down, so a new header shows the list view with the information
    // open.
    list_->setChecked(true);
    info_->setChecked(true);
    // A button group is exclusive by default, so checking List or Chart unchecks the other.
    auto* views = new QButtonGroup(this);
    views->addButton(list_);
    views->addButton(chart_);
    SetViewButtonsVisible(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 8, 0);
    layout->setSpacing(8);
    layout->addWidget(image_);
    layout->addWidget(name_);
    layout->addStretch(1);
    layout->addWidget(list_);
    layout->addWidget(chart_);
    layout->addWidget(info_);

    connect(name_, &QToolButton::clicked, this, &TReportFrameHeader::NameClicked);
    // These use clicked, which fires only on a user's click and not when code sets the checked
    // state.
    connect(list_, &QToolButton::clicked, this, [this] { emit ListOrChartChosen(false); });
    connect(chart_, &QToolButton::clicked, this, [this] { emit ListOrChartChosen(true); });
    // Info uses toggled, which would also fire when code sets its state; SetInfoDown blocks that.
    connect(info_, &QToolButton::toggled, this, &TReportFrameHeader::InfoToggled);
}

QToolButton* TReportFrameHeader::HeaderButton(const char* name, const QString& caption, const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPixelSize(12);
    button->setFont(font);
    // A checked button gets a translucent white background and a hovered one a fainter one.
    button->setStyleSheet("QToolButton { color: white; border: none; padding: 2px 6px; }"
                          "QToolButton:checked { background: rgba(255, 255, 255, 60); }"
                          "QToolButton:hover { background: rgba(255, 255, 255, 40); }");
    return button;
}

void TReportFrameHeader::SetHeader(const TReportHeader& header) {
    // A negative image index, or a null icon, leaves the image label empty.
    const QIcon icon = header.ImageIndex >= 0 ? ReportTreeIcon(header.ImageIndex) : QIcon();
    image_->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(20, 20));
    // An ampersand in a report's name is text, not a mnemonic.
    name_->setText(ToMenuText(header.Caption) + QString::fromUtf8(" \u25BE"));
    SetInfoDown(header.ShowHelp);
}

void TReportFrameHeader::SetViewButtonsVisible(bool visible) {
    list_->setVisible(visible);
    chart_->setVisible(visible);
}

bool TReportFrameHeader::ChartChosen() const {
    // isHidden rather than isVisible, so the answer does not depend on whether the header itself
    // is on screen.
    return !chart_->isHidden() && chart_->isChecked();
}

void TReportFrameHeader::SetInfoDown(bool down) {
    // The blocker stops InfoToggled from firing while code sets the state, and is released when
    // the function returns.
    const QSignalBlocker quiet(info_);
    info_->setChecked(down);
}

} // namespace qfo
