/*
 * Builds the home screen: a title bar, a grid of icon-and-link rows, and the recent-projects panel
 * in grid row 1, which FillRecent rebuilds. Every clickable label carries a command number in a
 * property, and this widget's own eventFilter turns hover into underlining and a left release into
 * host_.Command. Recent entries keep their full path in the tooltip, which becomes the file name
 * sent with recent commands. menuLabel_ remembers which recent entry the right-click menu acts on.
 * FillRecent clears it because the old entries are deleted.
 */
#include "ui/mainwindow/HomeScreen.h"

#include "ui/widgets/TangoIcons.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <filesystem>

namespace qfo {
namespace {

constexpr int LinkRowHeight = 56;
constexpr int IconColumnWidth = 64;
constexpr const char* LinkColour = "#1c5d99";
// eventFilter treats only labels that carry this property as links.
const char* const CommandProperty = "homeCommand";

constexpr int LinkIconSize = 32;
constexpr int TitleIconSize = 22;

// Renders the bundled icon as a size-by-size pixmap, centred in its label.
QLabel* Icon(const char* name, int size, QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setPixmap(BundledIcon(name).pixmap(size, size));
    icon->setAlignment(::Qt::AlignCenter);
    return icon;
}

// QLabel::font returns a copy, so the changed font must be set back.
void SetUnderline(QLabel* label, bool on) {
    QFont font = label->font();
    font.setUnderline(on);
    label->setFont(font);
}

} // namespace

THomeScreen::THomeScreen(THomeScreenHost host, QWidget* parent)
    : QWidget(parent)
    , host_(std::move(host)) {
    setObjectName("HomeScreen");
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // It shares the report area with the reports and must not widen the window beyond them.
    setMinimumSize(100, 100);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* title = new QFrame(this);
    title->setObjectName("TitlePanel");
    title->setFixedHeight(32);
    title->setStyleSheet(
        QString("#TitlePanel { background: %1; } QLabel { color: white; font-weight: bold; }")
            .arg(LinkColour));
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(8, 0, 8, 0);
    QLabel* titleIcon = Icon("go-home", TitleIconSize, title);
    titleIcon->setObjectName("TitleIcon");
    titleLayout->addWidget(titleIcon);
    auto* caption = new QLabel("  Home", title);
    caption->setObjectName("HomeCaption");
    titleLayout->addWidget(caption, 1);
    layout->addWidget(title);

    auto* grid = new QWidget(this);
    grid->setObjectName("GridPanel1");
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 8, 0, 0);
    gridLayout->setSpacing(0);
    // Column 0 holds the icons and is at least 64 pixels wide. Column 1 takes the spare width.
    gridLayout->setColumnMinimumWidth(0, IconColumnWidth);
    gridLayout->setColumnStretch(1, 1);
    layout->addWidget(grid);
    // The stretch below the grid keeps the rows packed at the top.
    layout->addStretch(1);

    // Places the icon in column 0 and the link in column 1 of the given grid row, which is at
    // least 56 pixels high. Rows 1 and 3 hold the recent panel and the separator line instead.
    const auto link = [&](const char* icon, const char* caption, const char* hint, int command, int row) {
        QLabel* picture = Icon(icon, LinkIconSize, grid);
        picture->setObjectName(QString("HomeIcon%1").arg(row));
        gridLayout->addWidget(picture, row, 0);
        gridLayout->addWidget(AddLink(caption, hint, command, row), row, 1);
        gridLayout->setRowMinimumHeight(row, LinkRowHeight);
    };
    link("document-open", "Open Existing Project", "Open existing project file", HomeOpen, 0);
    recentPanel_ = new QWidget(grid);
    recentPanel_->setObjectName("FlowPanel1");
    recentLayout_ = new QVBoxLayout(recentPanel_);
    recentLayout_->setContentsMargins(0, 0, 0, 0);
    recentLayout_->setSpacing(0);
    recentLayout_->setAlignment(::Qt::AlignTop);
    gridLayout->addWidget(recentPanel_, 1, 1);
    link("document-new", "Start New Project", "Create new project file", HomeNew, 2);
    auto* line = new QFrame(grid);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(line, 3, 0, 1, 2);
    gridLayout->setRowMinimumHeight(3, 10);
    link("package-x-generic", "Load Sample Data", "Load sample data provided by us", HomeSample, 5);
    link("dialog-information", "View Introduction", "View introductory information about Quarry Fen Orbit",
         HomeIntroduction, 6);
    link("internet-web-browser", "View Online Demos", "View usage examples on the web", HomeDemos, 7);
    link("help-browser", "Read User Manual", "Read Getting Started section of help", HomeManual, 8);

    recentMenu_ = new QMenu(this);
    recentMenu_->setObjectName("RecentPopup");
    // These items act on menuLabel_, which a right click or RecentMenu sets. RunLabel ignores a
    // null label.
    QAction* open = recentMenu_->addAction("&Open", this, [this] { RunLabel(menuLabel_, HomeOpenRecent); });
    QFont bold = open->font();
    bold.setBold(true);
    open->setFont(bold);
    recentMenu_->addAction("&Skip Download", this, [this] { RunLabel(menuLabel_, HomeSkipDownload); });
    recentMenu_->addAction("Open for &Editing", this, [this] { RunLabel(menuLabel_, HomeOpenForEditing); });
    // Confirms first, then hands the entry's full path from its tooltip to the host.
    recentMenu_->addAction("&Remove", this, [this] {
        if (menuLabel_ &&
            host_.AskYesNo("Are you sure you want to remove this item from the recent files list?"))
            host_.RemoveRecent(menuLabel_->toolTip().toStdString());
    });
    recentMenu_->addSeparator();
    // The empty name tells the host to remove every recent entry.
    recentMenu_->addAction("Remove &All", this, [this] {
        if (host_.AskYesNo("Are you sure you want to remove all items from the recent files list?"))
            host_.RemoveRecent({});
    });
}

// The label is created on this widget, but adding it to the grid's layout reparents it to the
// grid. So its parent is never recentPanel_, and the recent menu never opens on it.
QLabel* THomeScreen::AddLink(const QString& caption, const QString& hint, int command, int row) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString("HomeLink%1").arg(row));
    label->setToolTip(hint);
    label->setCursor(::Qt::PointingHandCursor);
    // Links take the theme's link colour, which reads on the home screen's background in every theme.
    label->setForegroundRole(QPalette::Link);
    // A fixed 16-pixel bold font, set by pixel size so link text keeps one size.
    QFont font("Segoe UI");
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    label->setProperty(CommandProperty, command);
    label->installEventFilter(this);
    return label;
}

void THomeScreen::FillRecent(const std::vector<std::string>& recent, bool showOpenTasks) {
    // The old entries are about to go, so the menu must not keep pointing at one.
    menuLabel_ = nullptr;
    // A click on an entry may rebuild the list while the entry still handles the click.
    for (QLabel* label : recentLabels_) {
        recentLayout_->removeWidget(label);
        label->hide();
        // Clearing the name keeps a lookup by object name from finding a label that is still
        // pending deletion.
        label->setObjectName({});
        label->deleteLater();
    }
    recentLabels_.clear();
    const auto add = [this](const QString& text, QMargins margins) {
        auto* label = new QLabel(text, recentPanel_);
        label->setForegroundRole(QPalette::Link);
        QFont font = label->font();
        font.setPointSize(10);
        label->setFont(font);
        label->setContentsMargins(margins);
        label->setAlignment(::Qt::AlignLeft | ::Qt::AlignTop);
        recentLayout_->addWidget(label);
        recentLabels_.push_back(label);
        return label;
    };
    // Example: "projects/site.qfo" at index 0 shows as "1 - site.qfo", while the tooltip keeps the
    // full path for RunLabel.
    for (std::size_t i = 0; i < recent.size(); ++i) {
        const QString name = QString::fromStdString(std::filesystem::path(recent[i]).filename().string());
        QLabel* label = add(QString("%1 - %2").arg(i + 1).arg(name), QMargins(12, 6, 3, 0));
        label->setObjectName(QString("Recent%1").arg(i + 1));
        // Plain text so that a file name containing markup characters shows literally.
        label->setTextFormat(::Qt::PlainText);
        label->setToolTip(QString::fromStdString(recent[i]));
        label->setCursor(::Qt::PointingHandCursor);
        label->setProperty(CommandProperty, static_cast<int>(HomeOpenRecent));
        label->installEventFilter(this);
    }
    // The hint joins recentLabels_, so it counts in RecentHeight and is removed by the next fill.
    // It has no command property, so eventFilter lets its events through.
    if (!showOpenTasks) {
        QLabel* hint = add("Press and hold Shift key while opening project to see other options ",
                           QMargins(0, 12, 0, 0));
        hint->setObjectName("ShiftHint");
        QFont font = hint->font();
        font.setItalic(true);
        hint->setFont(font);
    }
    // The panel sits in a grid row, so its height is fixed from its contents.
    recentPanel_->setFixedHeight(RecentHeight());
}

// Example: three labels with a hint height of 20 give 3 × 21 + 10 = 73.
int THomeScreen::RecentHeight() const {
    int sum = 0;
    for (const QLabel* label : recentLabels_)
        sum += label->sizeHint().height() + 1;
    return sum + 10;
}

// An index outside the entries clears menuLabel_, after which every menu item except "Remove &All"
// does nothing.
QMenu* THomeScreen::RecentMenu(int index) {
    menuLabel_ = index >= 0 && index < static_cast<int>(recentLabels_.size())
                     ? recentLabels_[static_cast<std::size_t>(index)]
                     : nullptr;
    return recentMenu_;
}

void THomeScreen::RunLabel(const QLabel* label, int command) {
    if (!label)
        return;
    // Recent commands (10, 11 and 12) carry the entry's path. The fixed links (1 to 6) send an
    // empty name.
    const std::string fileName = command >= HomeOpenRecent ? label->toolTip().toStdString() : std::string();
    host_.Command(command, fileName);
}

// Hover underlines the link. A left release runs the label's command, and a right release on a
// recent entry opens its menu at the pointer. Both consume the event; everything else goes to the
// base class.
bool THomeScreen::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label || !label->property(CommandProperty).isValid())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        SetUnderline(label, event->type() == QEvent::Enter);
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == ::Qt::LeftButton) {
            RunLabel(label, label->property(CommandProperty).toInt());
            return true;
        }
        // Only recent entries have recentPanel_ as parent, so the fixed links never get this menu.
        if (mouse->button() == ::Qt::RightButton && label->parentWidget() == recentPanel_) {
            menuLabel_ = label;
            recentMenu_->popup(mouse->globalPosition().toPoint());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qfo
