/*
 * Builds a panel of caption and value labels for one session from the Rows table, and refills the
 * values from DescribeSession whenever Describe is called. Each table entry places a caption and
 * its value in the grid and records in values_ which TSessionDetails field fills the value and
 * which link it opens. An event filter on the link labels acts on mouse releases. A left click
 * opens the sessions sharing the value, and a right click opens a menu whose items act on
 * menuValue_. The host caption opens a menu that resolves or edits the host through TActions, then
 * describes the session again. The background, the link colours and the spider mark follow whether
 * the session is a robot and whether the application palette is dark.
 */
#include "ui/frames/SessionDetailsPanel.h"

#include "model/UrlHelpers.h"
#include "ui/widgets/QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <iterator>

namespace qfo {
namespace {

// The public whois service the "?" button asks about the client's address.
constexpr const char* WhoisAddress = "https://www.whois.com/whois/";

// ColumnCount counts the columns before it, so it must stay last.
enum TColumn { LeftCaption, LeftValue, Whois, Bevel, RightCaption, RightValue, Mark, ColumnCount };

// The long texts of the session take the whole width below the two columns.
constexpr int Wide = ColumnCount - LeftValue;

} // namespace

// A caption and its value; a value with a hint links to the sessions that share it.
struct TDetailRow {
    // Grid row: left entries use rows 0 to 8, right entries 0 to 7, and the wide texts 9 to 11.
    int Line;
    // LeftCaption or RightCaption; the value goes in the next column.
    int Column;
    // Columns the value spans. Wide is 7 - 1 = 6, so a wide value fills columns 1 to 6, from
    // LeftValue through Mark.
    int Span;
    const char* Caption;
    const char* Name;
    // The member of TSessionDetails whose text the value label shows.
    std::string TSessionDetails::*Field;
    // Non-null makes the value a link: it becomes the tooltip and marks the entry as linking in
    // values_.
    const char* Hint;
    TDetailLink Link;
};

namespace {

// The constructor finds the host caption through the entry whose field is Host, so that entry must
// be present.
const TDetailRow Rows[] = {
    {0, LeftCaption, 1, "Start time:", "lDate", &TSessionDetails::Date, nullptr, {}},
    {1, LeftCaption, 1, "Client IP:", "lCIp", &TSessionDetails::IP, "Show all sessions from IP",
     TDetailLink::IP},
    {2, LeftCaption, 1, "Client host:", "lCHost", &TSessionDetails::Host, "Show all sessions from host",
     TDetailLink::Host},
    {3, LeftCaption, 1, "Cookie ID:", "lVisitorID", &TSessionDetails::VisitorID,
     "Show all sessions with this cookie ID", TDetailLink::VisitorID},
    {4, LeftCaption, 1, "Country:", "lCountry", &TSessionDetails::Country,
     "Show all sessions from the same country", TDetailLink::Country},
    {5, LeftCaption, 1, "Region:", "lRegion", &TSessionDetails::Region,
     "Show all sessions from the same region", TDetailLink::Region},
    {6, LeftCaption, 1, "City:", "lCity", &TSessionDetails::City, "Show all sessions from the same city",
     TDetailLink::City},
    {7, LeftCaption, 1, "Operating system:", "lOS", &TSessionDetails::OS,
     "Show all sessions using the same operating system", TDetailLink::OS},
    {8, LeftCaption, 1, "Browser:", "lBrowser", &TSessionDetails::Browser,
     "Show all sessions using the same browser", TDetailLink::Browser},
    {0, RightCaption, 1, "Total time spent:", "lTime", &TSessionDetails::Time, nullptr, {}},
    {1, RightCaption, 1, "Total visited pages:", "lPages", &TSessionDetails::Pages, nullptr, {}},
    {2, RightCaption, 1, "Total downloaded files:", "lFiles", &TSessionDetails::Files, nullptr, {}},
    {3, RightCaption, 1, "Total hits:", "lHits", &TSessionDetails::Hits, nullptr, {}},
    {4, RightCaption, 1, "Total bandwidth:", "lBand", &TSessionDetails::Bandwidth, nullptr, {}},
    {5,
     RightCaption,
     1,
     "Bandwidth (KB/sec):",
     "lBandPerSec",
     &TSessionDetails::BandwidthPerSec,
     nullptr,
     {}},
    {6, RightCaption, 1, "Authenticated user:", "lUser", &TSessionDetails::User,
     "Show all sessions from this user", TDetailLink::User},
    {7, RightCaption, 1, "Screen resolution:", "lResolution", &TSessionDetails::Resolution,
     "Show all sessions with this screen resolution", TDetailLink::Resolution},
    {9, LeftCaption, Wide, "Raw user agent:", "lRawUserAgent", &TSessionDetails::RawUserAgent,
     "Show all sessions using the same user agent", TDetailLink::RawUserAgent},
    {10, LeftCaption, Wide, "Referrer:", "lReferer", &TSessionDetails::Referer,
     "Show all sessions from the same referrer page", TDetailLink::Referer},
    {11, LeftCaption, Wide, "Search phrase:", "lPhrase", &TSessionDetails::Phrase,
     "Show all sessions using the same search phrase", TDetailLink::Phrase},
};

// Our own drawing: the Tango set has no spider.
QPixmap SpiderPicture(int size, qreal pixelRatio) {
    QSvgRenderer drawing(QStringLiteral(":/pictures/spider.svg"));
    // Sized in device pixels: 32 at ratio 2 gives 64 by 64, and the ratio set below lays it out at
    // 32 logical pixels.
    QPixmap picture(QSize(size, size) * pixelRatio);
    // A new pixmap's contents are undefined, so it is cleared before drawing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    drawing.render(&painter);
    painter.end();
    picture.setDevicePixelRatio(pixelRatio);
    return picture;
}

QLabel* Caption(const char* text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A dark theme: the program's windows are dark.
bool DarkTheme() {
    // Lightness runs from 0 to 255, so below 128 means the window colour is nearer black than
    // white.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace

TSessionDetailsPanel::TSessionDetailsPanel(TActions actions, QWidget* parent)
    : QFrame(parent)
    , actions_(std::move(actions)) {
    setObjectName("Panel1");
    setFrameShape(QFrame::StyledPanel);
    // Without this, the Window colour that ShowRobotMark sets would not be painted.
    setAutoFillBackground(true);
    // The reserve matters because menuValue_ points into values_: one entry per Rows entry, so no
    // push_back reallocates.
    values_.reserve(std::size(Rows));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(2);
    for (const TDetailRow& row : Rows) {
        QLabel* caption = Caption(row.Caption, this);
        grid->addWidget(caption, row.Line, row.Column);
        // The value sits just right of its caption and spans row.Span columns.
        grid->addWidget(AddValue(row), row.Line, row.Column + 1, 1, row.Span);
        if (row.Field == &TSessionDetails::Host)
            hostCaption_ = caption;
    }
    // The host's caption opens the host menu.
    hostCaption_->setObjectName("Label2");
    hostCaption_->setToolTip("Options");
    ShowAsLink(*hostCaption_);

    whois_ = new QPushButton(this);
    whois_->setObjectName("SpeedButton2");
    whois_->setText("?");
    whois_->setToolTip("WhoIs");
    // Wide enough for the "?" plus 16 pixels.
    whois_->setFixedWidth(whois_->fontMetrics().horizontalAdvance("?") + 16);
    connect(whois_, &QPushButton::clicked, this, [this] {
        // Does nothing without an IP or an OpenUrl callback; the IP is appended to the whois
        // address.
        if (!details_.IP.empty() && actions_.OpenUrl)
            actions_.OpenUrl(WhoisAddress + details_.IP);
    });
    // Row 1 puts the button beside the client IP value.
    grid->addWidget(whois_, 1, Whois);
    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel2");
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    // Spans rows 0 to 8, the height of the two columns, so the wide rows below it are unbroken.
    grid->addWidget(bevel, 0, Bevel, 9, 1);

    grid->addWidget(SpiderMark(), 0, Mark, 2, 1, Qt::AlignRight | Qt::AlignTop);
    // All spare width goes to the Mark column, so the other columns keep their natural widths.
    grid->setColumnStretch(Mark, 1);

    BuildLabelPopup();
    BuildHostPopup();
    // Hidden until Describe gets a session.
    hide();
}

QWidget* TSessionDetailsPanel::SpiderMark() {
    // ShowRobotMark shows or hides this widget, so it must exist before the first Describe.
    spiderMark_ = new QWidget(this);
    spiderMark_->setObjectName("SpiderMark");
    auto* layout = new QHBoxLayout(spiderMark_);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* picture = Caption("", spiderMark_);
    picture->setObjectName("SpiderPicture");
    picture->setPixmap(SpiderPicture(32, devicePixelRatioF()));
    auto* caption = Caption("Spider", spiderMark_);
    // The style sheet picks out this caption by the name Label27.
    caption->setObjectName("Label27");
    layout->addWidget(picture);
    layout->addWidget(caption);
    return spiderMark_;
}

QLabel* TSessionDetailsPanel::AddValue(const TDetailRow& row) {
    auto* label = new QLabel(this);
    label->setObjectName(row.Name);
    // Values come from the logs: never read as markup.
    label->setTextFormat(Qt::PlainText);
    // The bool records whether the value links, taken from whether its entry has a hint.
    values_.push_back({label, row.Field, row.Hint != nullptr, row.Link});
    if (row.Hint) {
        label->setToolTip(row.Hint);
        ShowAsLink(*label);
    }
    return label;
}

void TSessionDetailsPanel::ShowAsLink(QLabel& label) {
    label.setCursor(Qt::PointingHandCursor);
    // The style sheet's QLabel[link="true"] selectors match this property.
    label.setProperty("link", true);
    // Hover tracking lets the :hover underline rule take effect.
    label.setAttribute(Qt::WA_Hover);
    // The panel's eventFilter receives this label's mouse releases.
    label.installEventFilter(this);
}

void TSessionDetailsPanel::BuildLabelPopup() {
    labelPopup_ = new QMenu(this);
    labelPopup_->setObjectName("LabelPopup");
    // Each item runs its click on the value the menu was opened for, then clears menuValue_, so a
    // trigger without a fresh popup does nothing.
    const auto add = [this](const char* name, const char* caption, auto click) {
        QAction* item = labelPopup_->addAction(caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, [this, click] {
            if (menuValue_)
                click(*menuValue_);
            menuValue_ = nullptr;
        });
        return item;
    };
    labelPopup_->setDefaultAction(add("Sessions1", "&View Sessions", [this](const TValue& value) {
        if (actions_.OpenLink)
            actions_.OpenLink(value.Link);
    }));
    add("InfoonWeb1", "&Info on the Web", [this](const TValue& value) {
        if (actions_.OpenUrl)
            actions_.OpenUrl(WebSearchAddress(WebSearchText(value)));
    });
    // This item ignores the value and opens the session's referrer.
    add("GotoReferrer2", "Go to &Referrer", [this](const TValue&) {
        if (actions_.OpenUrl)
            actions_.OpenUrl(details_.Referer);
    });
    labelPopup_->addSeparator();
    add("CopytoClipboard2", "&Copy to Clipboard",
        [](const TValue& value) { QApplication::clipboard()->setText(value.Label->text()); });
}

void TSessionDetailsPanel::BuildHostPopup() {
    hostPopup_ = new QMenu(this);
    hostPopup_->setObjectName("HostPopup");
    // Takes a member pointer into TActions, so each item calls one callback with the current
    // session.
    const auto add = [this](const char* name, const char* caption,
                            std::function<void(TSessionItem&)> TActions::*action) {
        QAction* item = hostPopup_->addAction(caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, [this, action] {
            // Does nothing without a session or a callback.
            if (!session_ || !(actions_.*action))
                return;
            (actions_.*action)(*session_);
            // The client's host name may have changed.
            Describe(model_, session_);
        });
    };
    add("Resolve1", "&Resolve", &TActions::ResolveHost);
    add("ManuallyEditHostName1", "Manually &Edit Host Name", &TActions::EditHost);
}

void TSessionDetailsPanel::Describe(TQuarryModel* model, TSessionItem* session) {
    // model_ and session_ are kept for the host menu, which describes the session again after
    // acting.
    model_ = model;
    session_ = session;
    // Any pending menu value is dropped because the labels are about to change.
    menuValue_ = nullptr;
    setVisible(session != nullptr);
    if (!session) {
        // Emptying details_ leaves the whois button and the referrer item with nothing to open;
        // the labels keep their last texts while hidden.
        details_ = {};
        return;
    }
    details_ = DescribeSession(*model, *session);
    for (const TValue& value : values_)
        value.Label->setText(ToQString(details_.*value.Field));
    whois_->setEnabled(!details_.IP.empty());
    ShowRobotMark(details_.Robot);
}

void TSessionDetailsPanel::ShowRobotMark(bool robot) {
    const bool dark = DarkTheme();
    QPalette colors = palette();
    // A session that is not a robot gets the tooltip base colour; a robot gets a fixed grey chosen
    // by the theme.
    const QColor background = !robot ? QApplication::palette().color(QPalette::ToolTipBase)
                              : dark ? QColor(37, 37, 37)
                                     : QColor(245, 245, 245);
    colors.setColor(QPalette::Window, background);
    setPalette(colors);
    spiderMark_->setVisible(robot);
    // Reapplied on each call so the link colours (%1) and the spider caption's colour (%2) follow
    // the current theme.
    setStyleSheet(QString("QLabel[link=\"true\"] { color: %1; font-weight: bold; }"
                          "QLabel[link=\"true\"]:hover { text-decoration: underline; }"
                          "QLabel#Label27 { color: %2; font-weight: bold; }"
                          "QPushButton#SpeedButton2 { color: %1; font-weight: bold; }")
                      .arg(dark ? "#87ceeb" : "navy", dark ? "#ff7777" : "maroon"));
}

const TSessionDetailsPanel::TValue* TSessionDetailsPanel::ValueOf(const QObject* label) const {
    // A linear search: any object that is not a value label, the host caption included, gives
    // null.
    for (const TValue& value : values_)
        if (value.Label == label)
            return &value;
    return nullptr;
}

std::string TSessionDetailsPanel::WebSearchText(const TValue& value) const {
    // Region and city are searched with the country before them: country "France" and city "Lyon"
    // give "France Lyon".
    if (value.Link == TDetailLink::Region)
        return details_.Country + " " + details_.Region;
    if (value.Link == TDetailLink::City)
        return details_.Country + " " + details_.City;
    return ToStdString(value.Label->text());
}

void TSessionDetailsPanel::OpenLabelPopup(const TValue& value, QPoint globalPosition) {
    menuValue_ = &value;
    const TDetailLink link = value.Link;
    // The actions are found by object name, so these names must match the ones set in
    // BuildLabelPopup.
    labelPopup_->findChild<QAction*>("GotoReferrer2")->setVisible(link == TDetailLink::Referer);
    // Web search is offered for only six link kinds, and the referrer item only for the referrer
    // value.
    const bool searchable = link == TDetailLink::Country || link == TDetailLink::Region ||
                            link == TDetailLink::City || link == TDetailLink::Browser ||
                            link == TDetailLink::OS || link == TDetailLink::RawUserAgent;
    labelPopup_->findChild<QAction*>("InfoonWeb1")->setVisible(searchable);
    labelPopup_->popup(globalPosition);
}

bool TSessionDetailsPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only releases are handled; every other event passes to the base filter.
    if (event->type() != QEvent::MouseButtonRelease)
        return QFrame::eventFilter(watched, event);
    const auto* release = static_cast<QMouseEvent*>(event);
    if (watched == hostCaption_) {
        // The host caption consumes releases of every button, but only the left one opens the host
        // menu just below the caption.
        if (release->button() == Qt::LeftButton)
            hostPopup_->popup(hostCaption_->mapToGlobal(QPoint(0, hostCaption_->height())));
        return true;
    }
    const TValue* value = ValueOf(watched);
    // An empty value passes the event on, so a blank link opens nothing.
    if (!value || value->Label->text().isEmpty())
        return QFrame::eventFilter(watched, event);
    // Any other button, or a left click with no OpenLink callback, is still consumed.
    if (release->button() == Qt::LeftButton && actions_.OpenLink)
        actions_.OpenLink(value->Link);
    else if (release->button() == Qt::RightButton)
        OpenLabelPopup(*value, release->globalPosition().toPoint());
    return true;
}

} // namespace qfo
