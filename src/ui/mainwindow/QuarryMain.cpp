/*
 * Builds the main window from the action, menu and toolbar tables and lays out the report tree,
 * the report tabs with the home screen, and the parameter panel in a three-part splitter. The
 * constructor fixes the order: the settings become the registry center first, since Setting and
 * Flag read through it, and then actions, menus, panels and toolbar are made, each step using what
 * an earlier one built. Project work goes to TProjectSession, whose handlers come back here to
 * open projects, caption the window and hand the model to the report tabs. Closing while busy
 * cancels the work and defers; otherwise it saves the project, window position, settings, recent
 * list and column widths.
 */
#include "ui/mainwindow/QuarryMain.h"

#include "model/ColumnWidths.h"
#include "model/QFOFile.h"
#include "model/QuarryModel.h"
#include "model/RegistryCenter.h"
#include "model/ResolvedDomainList.h"
#include "model/SettingsCatalogue.h"
#include "platform/DataFolders.h"
#include "platform/SettingsBackend.h"
#include "reports/ReportHelpTexts.h"
#include "reports/ReportManager.h"
#include "ui/mainwindow/DebugParam.h"
#include "ui/mainwindow/HomeScreen.h"
#include "ui/mainwindow/MainActions.h"
#include "ui/mainwindow/ProjectSession.h"
#include "ui/mainwindow/RecentProjects.h"
#include "ui/mainwindow/ReportTabs.h"
#include "ui/mainwindow/ReportTreePanel.h"
#include "ui/mainwindow/StatusProgress.h"
#include "ui/mainwindow/TutorialBalloon.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/TangoIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

namespace qfo {
namespace {

// Floor for both side panels, used as their minimum width and applied to the stored splitter
// widths.
constexpr int MinimumSidePanelWidth = 200;

// Reads through the installed registry center, so it only works between
// SetRegistryCenter(settings_.get()) in the constructor and its reset in the destructor.
int Setting(std::string_view name) {
    return VarToInt(GetRegistryCenter().Values().GetValue(name));
}

bool Flag(std::string_view name) {
    return VarToBool(GetRegistryCenter().Values().GetValue(name));
}

// Margins and spacing are zeroed so nested panels sit flush; callers add children through
// panel->layout().
QWidget* Panel(const char* name, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

} // namespace

TQuarryMain::TQuarryMain(TAppServices& services, const TReportRegistry& registry,
                         TReportViewFactory viewFactory)
    : services_(services)
    , registry_(registry)
    , viewFactory_(std::move(viewFactory))
    , settings_(
          CreateProgramSettings(services.MakeSettingsBackend ? services.MakeSettingsBackend() : nullptr))
    , progress_(*new TStatusProgress(*statusBar()), services.Prompter, services.Clock)
    , problems_(progress_, *this) {
    setObjectName("QuarryMain");
    // This must come before every Setting or Flag call below; the destructor undoes it.
    SetRegistryCenter(settings_.get());
    // The three handlers fill THandlers' Open, Saved and ModelChanged, in that order.
    session_ = new TProjectSession(services_.Prompter, progress_, problems_,
                                   {[this](TOpenMode mode) { OpenProject(mode); },
                                    [this] {
                                        SetCaption(CurrentProject.FileName);
                                        recent_->Add(CurrentProject.FileName);
                                    },
                                    [this] { reportTabs_->HandModel(CurrentModel.get()); }},
                                   this);
    status_ = findChild<TStatusProgress*>();
    status_->SetProgress(&progress_);
    status_->AllowUserInputWhile([this] { return busy_; });
    statusBar()->setObjectName("StatusBar1");

    // RestoreWindowPos starts from these values.
    TWindowPos pos{100, 100, 1100, 720, false};
    settings_->RestoreWindowPos(pos);
    settings_->LoadValues();
    // A stored "Vista" style is replaced by "Modern Dark" before anything reads it.
    if (VarToStr(settings_->Values().GetValue("Style")) == "Vista")
        settings_->Values().SetValue("Style", std::string("Modern Dark"));
    // Stored sizes below 640 by 480 are raised, so a stored 500 by 400 opens at 640 by 480.
    resize(std::max(pos.Width, 640), std::max(pos.Height, 480));
    move(pos.Left, pos.Top);
    if (pos.Maximized)
        setWindowState(windowState() | ::Qt::WindowMaximized);

    debugParams_ = std::make_unique<TDebugParam>();
    // Order matters: menus take the actions, panels take the report menu and the recent list, and
    // the toolbar takes the panels' back and forward menus and the recent drop-down.
    CreateActions();
    CreateMenus();
    CreatePanels();
    CreateToolbar();
    ConnectActions();

    ReloadGoalsAndBookmarks();
    InstallGoalEvaluation(&goals_);
    NewReportTab();
    // The window starts on an empty, unmodified project.
    CurrentProject.NewProject();
    ProjectModified = false;
    recent_->Load(*settings_);
    // With split panes the parameters have their own panel, so the start-up tab only matters
    // unsplit: StartupShowTab 1 opens Parameters and any other value opens Reports.
    if (!Flag("SplitPanes"))
        leftTabs_->setCurrentIndex(Setting("StartupShowTab") == 1 ? 1 : 0);
    SetCaption({});
    setAcceptDrops(true);
    // AnalyzeFromClipboard follows the clipboard and is enabled only while idle and while the
    // clipboard holds text.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        Action(TMainAction::AnalyzeFromClipboard)
            ->setEnabled(!busy_ && !QGuiApplication::clipboard()->text().isEmpty());
    });
    Action(TMainAction::SplitPanes)->setChecked(Flag("SplitPanes"));
    // The panes are arranged before the splitter sizes are set, so whether the right panel is
    // shown is already settled.
    ArrangePanes();
    // The middle part asks for the window's full width and the splitter scales all three to fit;
    // stored widths of 150 and 0 open at 200 each.
    splitter_->setSizes({std::max(Setting("ReportsPanelWidth"), MinimumSidePanelWidth), width(),
                         std::max(Setting("ParameterPanelWidth"), MinimumSidePanelWidth)});
    UpdateActions();
    const int view = Setting("LastSpiderFilter");
    // LastSpiderFilter indexes SessionViewActions; any value outside 0 to 3, such as 5, falls back
    // to 0, the all view.
    SetSessionView(view >= 0 && view <= 3 ? view : 0);
    // A stored 0 passes true and any other value passes false.
    SetSessionBase(Setting("LastSessionType") == 0);
    // One filter sees the tree's and the tabs' mouse, the browser keys and Enter in the parameters.
    qApp->installEventFilter(this);
}

TQuarryMain::~TQuarryMain() {
    // The balloon points at the window's controls and writes its setting into the window's settings.
    CloseTutorial();
    // Reports refer to the window; they go before it.
    reportTabs_->FreeAll();
    // Undoes the constructor's installs so that no global keeps pointing at goals_ or settings_.
    InstallGoalEvaluation(nullptr);
    SetRegistryCenter(nullptr);
}

// Valid only after CreateActions; the enum's value is the index into actions_.
QAction* TQuarryMain::Action(TMainAction action) const {
    return actions_[static_cast<std::size_t>(action)];
}

void TQuarryMain::CreateActions() {
    // Each action is stored by its Id rather than by its position in the table.
    for (const TActionInfo& info : MainActionTable()) {
        auto* action = new QAction(ToQString(info.Caption), this);
        action->setObjectName(ToQString(info.Name));
        if (!info.Shortcut.empty())
            action->setShortcut(QKeySequence(ToQString(info.Shortcut)));
        action->setStatusTip(ToQString(info.Hint));
        // The tooltip falls back to the caption and drops '&' marks, so a caption "&Open" with no
        // hint shows "Open".
        action->setToolTip(ToQString(info.Hint.empty() ? info.Caption : info.Hint).remove('&'));
        // Added to the window, the action's shortcut stays live even when no menu or toolbar shows
        // it.
        addAction(action);
        actions_[static_cast<std::size_t>(info.Id)] = action;
    }
    // QActionGroup is exclusive by default, so checking one session base unchecks the other, and
    // the four views behave the same way.
    sessionBases_ = new QActionGroup(this);
    for (TMainAction base : {TMainAction::BasedOnSessions, TMainAction::BasedOnVisitors}) {
        Action(base)->setCheckable(true);
        sessionBases_->addAction(Action(base));
    }
    Action(TMainAction::BasedOnSessions)->setChecked(true);
    sessionViews_ = new QActionGroup(this);
    for (TMainAction view : SessionViewActions) {
        Action(view)->setCheckable(true);
        sessionViews_->addAction(Action(view));
    }
    Action(TMainAction::ViewAll)->setChecked(true);
    Action(TMainAction::SplitPanes)->setCheckable(true);
    Action(TMainAction::UserData)->setData(1);
    Action(TMainAction::AllUsersData)->setData(2);
    Action(TMainAction::ErrorLogFile)->setData(3);
    Action(TMainAction::ParseErrors)->setEnabled(false);
    for (const TActionIcon& icon : MainActionIconTable())
        Action(icon.Action)->setIcon(ThemedIcon(icon.Icon));
    // The session choices lend their pictures to the toolbar's switches; their menus show check marks.
    for (QActionGroup* group : {sessionBases_, sessionViews_})
        for (QAction* choice : group->actions())
            choice->setIconVisibleInMenu(false);
}

void TQuarryMain::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("TBMainMenu");
    for (const TMenuInfo& info : MainMenuTable()) {
        QMenu* menu = bar->addMenu(ToQString(info.Caption));
        // A stack of open menus: a submenu start pushes and an end pops, so each table must pair
        // them, or back() runs on an empty stack.
        std::vector<QMenu*> open{menu};
        for (const TMenuEntry& item : info.Items) {
            switch (item.Kind) {
            case TMenuEntry::Separator:
                open.back()->addSeparator();
                break;
            case TMenuEntry::SubmenuStart:
                open.push_back(open.back()->addMenu(ToQString(item.Caption)));
                break;
            case TMenuEntry::SubmenuEnd:
                open.pop_back();
                break;
            case TMenuEntry::Command:
                open.back()->addAction(Action(item.Action));
                break;
            case TMenuEntry::StyleButton: // only on the toolbar
                break;
            }
        }
    }
    // Only the bar's top-level titles turn upper case, "&File" to "&FILE"; submenu titles keep
    // their case, which lets the "&Recent" and "&Style" searches below match.
    for (QAction* title : bar->actions())
        title->setText(title->text().toUpper());
    QMenu* recentMenu = nullptr;
    // If no submenu is titled "&Recent", recentMenu stays null.
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        if (menu->title() == "&Recent")
            recentMenu = menu;
        if (menu->title() == "&Style")
            menu->setObjectName("StyleMenu"); // the theme switcher fills it
    }
    recentDropDown_ = new QMenu(this);
    recent_ = new TRecentProjects(
        {recentMenu, recentDropDown_},
        [this](const std::string& fileName) {
            if (busy_ || !AskSaveProject())
                return;
            OpenProjectFile(fileName);
        },
        [this] { FillHomeScreen(); }, this);
    // Pop-up for the report tree that holds the window's own actions, so their enabled states
    // match everywhere.
    reportMenu_ = new QMenu(this);
    reportMenu_->setObjectName("ReportMenu");
    for (TMainAction action :
         {TMainAction::SelectReport, TMainAction::KeepAndSelectReport, TMainAction::OpenNewTab})
        reportMenu_->addAction(Action(action));
    reportMenu_->addSeparator();
    for (TMainAction action : {TMainAction::AddBookmark, TMainAction::UpdateBookmark,
                               TMainAction::EditBookmark, TMainAction::DeleteBookmark})
        reportMenu_->addAction(Action(action));
    tabMenu_ = new QMenu(this);
    tabMenu_->setObjectName("TabMenu");
    tabMenu_->addAction(Action(TMainAction::TabDuplicate));
    tabMenu_->addAction(Action(TMainAction::TabClose));
}

void TQuarryMain::CreateToolbar() {
    toolbar_ = addToolBar("Main");
    toolbar_->setObjectName("TBMain");
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(::Qt::ToolButtonTextBesideIcon);
    // Small pictures beside the captions keep every button on the bar at 1280 pixels.
    toolbar_->setIconSize(QSize(16, 16));
    for (const TMenuEntry& item : MainToolbarTable()) {
        if (item.Kind == TMenuEntry::Separator) {
            toolbar_->addSeparator();
        } else if (item.Kind == TMenuEntry::StyleButton) {
            // The theme button takes the menu bar's "&Style" submenu itself rather than a copy, so
            // both show the same items.
            auto* button = new QToolButton(toolbar_);
            button->setObjectName("StyleButton");
            button->setText("Style");
            button->setToolTip("Change user interface style");
            button->setStatusTip("Change user interface style");
            button->setPopupMode(QToolButton::InstantPopup);
            // If several menus carry the title, the last one found wins.
            for (QMenu* menu : menuBar()->findChildren<QMenu*>())
                if (menu->title() == "&Style")
                    button->setMenu(menu);
            toolbar_->addWidget(button);
        } else {
            toolbar_->addAction(Action(item.Action));
        }
    }
    // widgetForAction gives a QToolButton only for actions already on the toolbar; for any other
    // the cast fails and no menu is attached.
    const auto dropDown = [this](TMainAction action, QMenu* menu) {
        if (auto* button = qobject_cast<QToolButton*>(toolbar_->widgetForAction(Action(action)))) {
            button->setMenu(menu);
            // With MenuButtonPopup a click on the button still runs the action, while the arrow
            // opens the menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    dropDown(TMainAction::FileOpen, recentDropDown_);
    dropDown(TMainAction::Back, reportTabs_->BackMenu());
    dropDown(TMainAction::Forward, reportTabs_->ForwardMenu());
    // These menus hold the groups' own actions, so a choice made in them moves the main menu's
    // check marks too.
    auto* baseMenu = new QMenu(this);
    baseMenu->addActions(sessionBases_->actions());
    dropDown(TMainAction::SwitchSessionBase, baseMenu);
    auto* viewMenu = new QMenu(this);
    viewMenu->addActions(sessionViews_->actions());
    dropDown(TMainAction::SwitchSessionType, viewMenu);
}

void TQuarryMain::CreatePanels() {
    // Children cannot collapse, and with the minimum widths set below the side panels never shrink
    // under 200.
    splitter_ = new QSplitter(::Qt::Horizontal, this);
    splitter_->setObjectName("PanelSplitter");
    splitter_->setChildrenCollapsible(false);

    leftPanel_ = Panel("LeftPanel", splitter_);
    leftTabs_ = new QTabWidget(leftPanel_);
    leftTabs_->setObjectName("SpTBXTabControl1");
    treePanel_ = new TReportTreePanel(leftTabs_, reportMenu_, services_,
                                      {[this](int index, bool keepParameters, bool newTab) {
                                           if (CurrentModel)
                                               SelectReport(index, keepParameters, newTab);
                                       },
                                       [this] { return GetActiveReportManager().GetActiveReport(); },
                                       [this](TReport& report, int index) { ReportShown(report, index); },
                                       [this] { UpdateActions(); }});
    // Tab 0 holds the report tree and tab 1 the parameters sheet, and ArrangePanes relies on these
    // indices.
    leftTabs_->addTab(treePanel_->Tree(), "Reports");
    auto* leftParameters = Panel("SpTBXTabSheet2", leftTabs_);
    leftTabs_->addTab(leftParameters, "Parameters");
    leftPanel_->layout()->addWidget(leftTabs_);
    // The corner button toggles SplitPanes through its default action.
    auto* split = new QToolButton(leftTabs_);
    split->setDefaultAction(Action(TMainAction::SplitPanes));
    split->setAutoRaise(true);
    leftTabs_->setCornerWidget(split, ::Qt::TopRightCorner);

    reportArea_ = Panel("ReportArea", splitter_);
    tabs_ = new QTabBar(reportArea_);
    tabs_->setObjectName("ReportTabs");
    tabs_->setMovable(true);
    tabs_->setExpanding(false);
    tabs_->setDocumentMode(true);
    // With a custom policy, right clicks on the tab bar are sent as customContextMenuRequested.
    tabs_->setContextMenuPolicy(::Qt::CustomContextMenu);
    reportArea_->layout()->addWidget(tabs_);
    reportTabs_ = new TReportTabs(
        {tabs_, Action(TMainAction::Back), Action(TMainAction::Forward)}, *this, registry_,
        [this](const std::string& error) { services_.Prompter.ShowError(error); },
        [this] { UpdateActions(); }, this);
    // The home screen and the report panel share the report area; the home screen shows while no report does.
    reportStack_ = new QStackedWidget(reportArea_);
    reportPanel_ = Panel("ReportPanel", reportStack_);
    reportStack_->addWidget(reportPanel_);
    homeScreen_ = new THomeScreen(
        {[this](int command, const std::string& fileName) { HomeScreenCommand(command, fileName); },
         [this](const std::string& question) { return services_.Prompter.AskYesNo(question); },
         [this](const std::string& fileName) { recent_->Forget(fileName); }},
        reportStack_);
    reportStack_->addWidget(homeScreen_);
    reportStack_->setCurrentWidget(homeScreen_);
    reportArea_->layout()->addWidget(reportStack_);
    // Index 1 is the stack, after the tab bar at 0, so the stack takes all spare height.
    static_cast<QVBoxLayout*>(reportArea_->layout())->setStretch(1, 1);

    rightPanel_ = Panel("RightPanel", splitter_);
    rightTabs_ = new QTabWidget(rightPanel_);
    rightTabs_->setObjectName("SpTBXTabControl2");
    rightTabs_->addTab(Panel("SpTBXTabSheet3", rightTabs_), "Parameters");
    rightPanel_->layout()->addWidget(rightTabs_);
    // The panel starts on the right sheet; ArrangePanes moves it to whichever side the setting
    // asks for.
    parameterPanel_ = Panel("ParameterPanel", rightTabs_->widget(0));
    rightTabs_->widget(0)->layout()->addWidget(parameterPanel_);

    splitter_->addWidget(leftPanel_);
    splitter_->addWidget(reportArea_);
    splitter_->addWidget(rightPanel_);
    // Index 1 is the report area, so only it grows with the window.
    splitter_->setStretchFactor(1, 1);
    leftPanel_->setMinimumWidth(MinimumSidePanelWidth);
    rightPanel_->setMinimumWidth(MinimumSidePanelWidth);
    setCentralWidget(splitter_);
    // Each drag stores the widths, the right one only while that panel is shown.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        GetRegistryCenter().Values().SetValue("ReportsPanelWidth", leftPanel_->width());
        if (rightPanel_->isVisible())
            GetRegistryCenter().Values().SetValue("ParameterPanelWidth", rightPanel_->width());
    });
    treePanel_->ApplyReportFont();
}

void TQuarryMain::ArrangePanes() {
    // sheet2 is the left Parameters tab and sheet3 the right panel's only tab.
    QWidget* sheet2 = leftTabs_->widget(1);
    QWidget* sheet3 = rightTabs_->widget(0);
    if (Flag("SplitPanes")) {
        leftTabs_->setCurrentIndex(0);
        // Adding the panel to another layout reparents it, and Qt hides a widget when its parent
        // changes.
        sheet3->layout()->addWidget(parameterPanel_);
        leftTabs_->setTabVisible(1, false);
        rightPanel_->show();
    } else {
        leftTabs_->setTabVisible(1, true);
        sheet2->layout()->addWidget(parameterPanel_);
        rightPanel_->hide();
    }
    // Shows the panel again after the move hid it.
    parameterPanel_->show();
}

void TQuarryMain::SetCaption(const std::string& projectFileName) {
    // A name "logs/site.qfo" gives "QUARRY FEN ORBIT - SITE.QFO"; an empty name leaves just the
    // program's name.
    QString caption = "Quarry Fen Orbit";
    if (!projectFileName.empty())
        caption += " - " + QString::fromStdString(std::filesystem::path(projectFileName).filename().string());
    // The title bar shows the caption in capitals, as the menu bar does its titles.
    setWindowTitle(caption.toUpper());
}

bool TQuarryMain::event(QEvent* event) {
    // Hints go to the plain status text, where they never hide the progress.
    if (event->type() == QEvent::StatusTip) {
        // While progress is shown the hint is dropped, but the event is still consumed, so the
        // base class does not show it either.
        if (!progress_.Shown())
            status_->SetStatusText(static_cast<QStatusTipEvent*>(event)->tip().toStdString());
        return true;
    }
    return QMainWindow::event(event);
}

void TQuarryMain::closeEvent(QCloseEvent* event) {
    if (busy_) {
        // The work stops at its next poll; the window closes once it has unwound.
        progress_.RequestCancel();
        closeAfterWork_ = true;
        event->ignore();
        return;
    }
    // A cancelled or failed save keeps the window open.
    if (!AskSaveProject()) {
        event->ignore();
        return;
    }
    // Waits for the resolved domain list to finish saving before the settings and the model go.
    ResolvedDomains.WaitForSaving();
    CloseTutorial(); // its "Don't show again" goes into the settings saved now
    TWindowPos pos{x(), y(), width(), height(), isMaximized()};
    // When maximized, only the position comes from the normal geometry; width and height stay the
    // maximized ones.
    if (isMaximized()) {
        pos.Left = normalGeometry().x();
        pos.Top = normalGeometry().y();
    }
    settings_->SaveWindowPos(pos);
    // A failure to write the settings is shown but does not stop the close.
    try {
        settings_->SaveValues();
    } catch (const std::exception& error) {
        services_.Prompter.ShowError(error.what());
    }
    recent_->Save(*settings_);
    // Flush runs only when the settings have a backend.
    if (TSettingsBackend* backend = settings_->Backend())
        backend->Flush();
    SaveColumnWidths(GetColumnWidthsFileName());
    // Reports are freed before the model they show.
    reportTabs_->FreeAll();
    CurrentModel.reset();
    event->accept();
}

} // namespace qfo
