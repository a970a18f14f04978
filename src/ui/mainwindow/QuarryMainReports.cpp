// The report tree, the report tabs and their history.
#include "model/HitStore.h"
#include "model/QFOFile.h"
#include "model/QuarryModel.h"
#include "model/RegistryCenter.h"
#include "platform/DataFolders.h"
#include "platform/Errors.h"
#include "reports/Report.h"
#include "reports/ReportHelpTexts.h"
#include "reports/ReportManager.h"
#include "reports/ReportTree.h"
#include "ui/dialogs/BookmarkEditorDialog.h"
#include "ui/mainwindow/DebugParam.h"
#include "ui/mainwindow/QuarryMain.h"
#include "ui/mainwindow/ReportFrameTraits.h"
#include "ui/mainwindow/ReportTabs.h"
#include "ui/mainwindow/ReportTreeIcons.h"
#include "ui/services/Help.h"
#include "ui/widgets/QtText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTreeWidget>

namespace qfo {
namespace {

constexpr int IndexRole = ::Qt::UserRole;
constexpr int ImageRole = ::Qt::UserRole + 1;

} // namespace

std::unique_ptr<TReportView> TQuarryMain::CreateReportView(std::string_view reportType, TReport& report) {
    return viewFactory_ ? viewFactory_(reportType, report, {reportPanel_, parameterPanel_}) : nullptr;
}

int TQuarryMain::TreeImageIndex(int reportIndex) const {
    const QTreeWidgetItem* item = NodeItem(reportIndex);
    return item ? item->data(0, ImageRole).toInt() : -1;
}

std::string TQuarryMain::ReportHelpText(int reportIndex) const {
    return std::string(qfo::ReportHelpText(reportIndex));
}

bool TQuarryMain::ShowReportInfo() const {
    return VarToBool(GetRegistryCenter().Values().GetValue("ShowReportInfo"));
}

::Qt::KeyboardModifiers TQuarryMain::HeldModifiers() const {
    return clickModifiers_ ? *clickModifiers_ : QGuiApplication::keyboardModifiers();
}

bool TQuarryMain::CtrlHeld() const {
    return HeldModifiers().testFlag(::Qt::ControlModifier);
}

QTreeWidgetItem* TQuarryMain::NodeItem(int index) const {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, IndexRole).toInt() == index)
            return *it;
    return nullptr;
}

int TQuarryMain::SelectedNodeIndex() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    return item ? item->data(0, IndexRole).toInt() : -1;
}

void TQuarryMain::ReportMenuClick(int index) {
    if (QTreeWidgetItem* item = NodeItem(index))
        tree_->setCurrentItem(item);
}

void TQuarryMain::PopupReportMenu(int index, const QPoint& globalPosition) {
    popupNode_ = NodeItem(index);
    if (popupNode_)
        reportMenu_->popup(globalPosition);
}

bool TQuarryMain::IsBookmarkNode(const QTreeWidgetItem* item) const {
    return item && item->parent() && item->parent()->data(0, IndexRole).toInt() == BookmarksNodeIndex;
}

void TQuarryMain::ReloadGoalsAndBookmarks() {
    const std::string warning = goals_.Load(GetGoalsFileName(), &CurrentProject);
    if (!warning.empty())
        services_.Prompter.ShowWarning(warning);
    try {
        bookmarks_.Load(GetBookmarksFileName(), CurrentProject);
    } catch (const std::exception& error) {
        services_.Prompter.ShowWarning(error.what());
    }
    RebuildBookmarkNodes();
}

void TQuarryMain::RebuildBookmarkNodes() {
    QTreeWidgetItem* root = NodeItem(BookmarksNodeIndex);
    if (!root)
        return;
    const int selected = SelectedNodeIndex();
    const TBookmarkItem* selectedBookmark = nullptr;
    if (QTreeWidgetItem* item = tree_->currentItem(); IsBookmarkNode(item))
        selectedBookmark = static_cast<const TBookmarkItem*>(item->data(0, ImageRole + 1).value<void*>());
    suppressTreeChange_ = true;
    qDeleteAll(root->takeChildren());
    bookmarks_.SortByName();
    for (const TReportTreeEntry& entry : ReportTreeEntries(&bookmarks_)) {
        if (!entry.Bookmark)
            continue;
        auto* item = new QTreeWidgetItem(root);
        item->setText(0, ToQString(entry.Caption));
        item->setData(0, IndexRole, entry.Index);
        item->setData(0, ImageRole, entry.Image);
        item->setData(0, ImageRole + 1,
                      QVariant::fromValue(static_cast<void*>(const_cast<TBookmarkItem*>(entry.Bookmark))));
        item->setIcon(0, ReportTreeIcon(entry.Image));
        item->setSizeHint(0, NodeItem(0)->sizeHint(0));
        item->setFlags(item->flags() | ::Qt::ItemIsEditable); // renamed in place
        if (entry.Bookmark == selectedBookmark)
            tree_->setCurrentItem(item);
    }
    root->setExpanded(true);
    if (!selectedBookmark && selected >= 0 && selected < ReportNodeCount)
        tree_->setCurrentItem(NodeItem(selected));
    suppressTreeChange_ = false;
}

TBookmarkItem* TQuarryMain::SelectedBookmark() const {
    QTreeWidgetItem* item = tree_->currentItem();
    return IsBookmarkNode(item) ? static_cast<TBookmarkItem*>(item->data(0, ImageRole + 1).value<void*>())
                                : nullptr;
}

void TQuarryMain::BookmarksChanged() {
    try {
        bookmarks_.Save(GetBookmarksFileName(), CurrentProject);
    } catch (const std::exception& error) {
        services_.Prompter.ShowError(error.what());
    }
    RebuildBookmarkNodes();
    // Project bookmarks live in the project file.
    ProjectModified = true;
    UpdateActions();
}

void TQuarryMain::AddBookmark() {
    const TReport* report = GetActiveReportManager().GetActiveReport();
    if (!report)
        return;
    QTreeWidgetItem* node = tree_->currentItem();
    auto bookmark = std::make_unique<TBookmarkItem>(report->Params.Value("REPORTDESC"), report->Params.Text(),
                                                    node ? node->data(0, ImageRole).toInt() : 0);
    if (!EditBookmark(this, bookmark.get(), services_))
        return;
    // The report opened from the bookmark carries the name confirmed in the dialog.
    TParamList params = TParamList::FromText(bookmark->Params);
    params.SetValue("REPORTDESC", bookmark->Name);
    bookmark->Params = params.Text();
    bookmarks_.Add(std::move(bookmark));
    BookmarksChanged();
}

void TQuarryMain::EditSelectedBookmark() {
    TBookmarkItem* bookmark = SelectedBookmark();
    const int nodeIndex = SelectedNodeIndex();
    if (!EditBookmark(this, bookmark, services_))
        return;
    BookmarkRenamed(*bookmark, nodeIndex);
    BookmarksChanged();
}

void TQuarryMain::BookmarkRenamed(TBookmarkItem& bookmark, int nodeIndex) {
    TParamList params = TParamList::FromText(bookmark.Params);
    params.SetValue("REPORTDESC", bookmark.Name);
    bookmark.Params = params.Text();
    // The report opened from this bookmark takes the new name too.
    if (params.IntValue("REPORTINDEX", -1) == nodeIndex)
        if (TReport* report = GetActiveReportManager().GetActiveReport();
            report && report->GetReportIndex() == nodeIndex) {
            report->SetDescription(bookmark.Name);
            report->UpdateHeader();
            ReportShown(*report, nodeIndex);
        }
}

void TQuarryMain::TreeItemEdited(QTreeWidgetItem* item) {
    if (!IsBookmarkNode(item))
        return;
    auto* bookmark = static_cast<TBookmarkItem*>(item->data(0, ImageRole + 1).value<void*>());
    const std::string name = item->text(0).toStdString();
    if (!bookmark || name == bookmark->Name)
        return; // the rebuild setting its texts, or an edit that changed nothing
    bookmark->Name = name;
    BookmarkRenamed(*bookmark, item->data(0, IndexRole).toInt());
    // The edited node is still in use by the editor that wrote it: the nodes are rebuilt after it is done.
    QMetaObject::invokeMethod(
        this, [this] { BookmarksChanged(); }, ::Qt::QueuedConnection);
}

void TQuarryMain::UpdateBookmark() {
    TBookmarkItem* bookmark = SelectedBookmark();
    const TReport* report = GetActiveReportManager().GetActiveReport();
    if (!bookmark || !report)
        return;
    bookmark->Params = report->Params.Text();
    bookmark->ImageIndex = tree_->currentItem()->data(0, ImageRole).toInt();
    BookmarksChanged();
}

void TQuarryMain::DeleteBookmark() {
    const TBookmarkItem* bookmark = SelectedBookmark();
    if (!bookmark ||
        !services_.Prompter.AskYesNo("Are you sure you want to delete bookmark '" + bookmark->Name + "'?"))
        return;
    suppressTreeChange_ = true;
    tree_->setCurrentItem(NodeItem(BookmarksNodeIndex));
    suppressTreeChange_ = false;
    bookmarks_.Remove(bookmark);
    BookmarksChanged();
}

void TQuarryMain::TreeChanged(QTreeWidgetItem* item) {
    if (suppressTreeChange_ || !item)
        return;
    const ::Qt::KeyboardModifiers modifiers = HeldModifiers();
    const bool keep = modifiers.testFlag(::Qt::ShiftModifier) || keepParametersOnce_;
    const bool newTab = modifiers.testFlag(::Qt::ControlModifier) || newTabOnce_;
    if (CurrentModel)
        SelectReport(item->data(0, IndexRole).toInt(), keep, newTab);
    keepParametersOnce_ = false;
    newTabOnce_ = false;
    UpdateActions();
}

TParamList TQuarryMain::NewReportParams(bool keepParameters) const {
    return OpeningParams(GetActiveReportManager().GetActiveReport(), keepParameters);
}

void TQuarryMain::SelectReport(int index, bool keepParameters, bool newTab) {
    if (newTab) {
        NewReportTab();
        TReportManager::SkipNewTabOnce = true;
    }
    try {
        if (const TReportNode* node = FindReportNode(index)) {
            if (!node->OpensReport())
                return;
            TParamList list = NewReportParams(keepParameters);
            SetReportNodeParams(index, list);
            GetActiveReportManager().ShowReport(list);
        } else if (QTreeWidgetItem* item = NodeItem(index); IsBookmarkNode(item)) {
            const auto* bookmark =
                static_cast<const TBookmarkItem*>(item->data(0, ImageRole + 1).value<void*>());
            OpenBookmark(*bookmark, index, keepParameters);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        services_.Prompter.ShowError(error.what());
    }
    TReportManager::SkipNewTabOnce = false;
}

void TQuarryMain::OpenBookmark(const TBookmarkItem& bookmark, int nodeIndex, bool keepParameters) {
    TParamList list = NewReportParams(keepParameters);
    SetBookmarkParams(bookmark, nodeIndex, list);
    GetActiveReportManager().ShowReport(list);
}

TReportManager& TQuarryMain::GetActiveReportManager() const {
    return reportTabs_->Active();
}

int TQuarryMain::ReportTabCount() const {
    return reportTabs_->Count();
}

const TReport* TQuarryMain::ActiveReport() const {
    return GetActiveReportManager().GetActiveReport();
}

TReportManager& TQuarryMain::NewReportTab() {
    return reportTabs_->Add();
}

void TQuarryMain::CloseActiveTab() {
    reportTabs_->CloseActive();
}

void TQuarryMain::ReportShown(TReport& report, int reportIndex) {
    debugParams_->ShowParams(&report.Params);
    suppressTreeChange_ = true;
    if (QTreeWidgetItem* item = NodeItem(reportIndex))
        tree_->setCurrentItem(item);
    suppressTreeChange_ = false;
    reportTabs_->NameTabsOf(report, ReportTreeIcon(TreeImageIndex(reportIndex)));
    ShowHomeScreen(false);
    ShowPageTaggingHint();
    AdvanceTutorial(report);
    UpdateActions();
}

void TQuarryMain::ShowPageTaggingHint() {
    TKeyValues& settings = GetRegistryCenter().Values();
    const TReportManager& manager = GetActiveReportManager();
    if (!CurrentModel || CurrentModel->TagImageStem || CurrentModel->Hits->Count() <= 100 ||
        VarToBool(settings.GetValue("DontShowHybridWarning")) || VarToBool(settings.GetValue("TutStart")) ||
        SelectedNodeIndex() != 0 || manager.CanGoBack() || manager.CanGoForward())
        return;
    bool dontWarnAgain = false;
    if (services_.Prompter.AskPageTagging(dontWarnAgain) == TPageTaggingAnswer::MoreInformation)
        ShowHelp(1770);
    settings.SetValue("DontShowHybridWarning", dontWarnAgain);
}

void TQuarryMain::ShowHelp(int context) {
    ShowHelpTopic(services_, context);
}

void TQuarryMain::UpdateActions() {
    if (ReportTabCount() == 0 || busy_)
        return;
    const TReportManager& manager = GetActiveReportManager();
    TReport* report = manager.GetActiveReport();
    const bool shown = report != nullptr;
    Action(TMainAction::Back)->setEnabled(manager.CanGoBack());
    Action(TMainAction::Forward)->setEnabled(manager.CanGoForward());
    Action(TMainAction::RefreshReport)->setEnabled(shown);
    const bool searchable = shown && report->GetReportFrame() && report->GetReportFrame()->IsList() &&
                            ReportSearchEnabled(*report);
    for (TMainAction find : {TMainAction::Find, TMainAction::FindNext, TMainAction::FindPrev})
        Action(find)->setEnabled(searchable);
    tree_->setEnabled(shown);
    parameterPanel_->setEnabled(shown);
    for (TMainAction action : {TMainAction::AddBookmark, TMainAction::Export, TMainAction::SendByEmail,
                               TMainAction::CopyToClipboardMenu, TMainAction::PrintReport})
        Action(action)->setEnabled(shown);
    const bool bookmark = IsBookmarkNode(tree_->currentItem());
    for (TMainAction action :
         {TMainAction::UpdateBookmark, TMainAction::EditBookmark, TMainAction::DeleteBookmark})
        Action(action)->setEnabled(bookmark);
    Action(TMainAction::AnalyzeFromClipboard)->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    tabs_->setVisible(shown);
    Action(TMainAction::TabClose)->setEnabled(ReportTabCount() > 1);
    reportTabs_->UpdateHistoryMenus();
}

bool TQuarryMain::HandleNavigation(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || busy_)
        return false;
    const auto run = [this](TMainAction action) {
        if (Action(action)->isEnabled())
            Action(action)->trigger();
        return true;
    };
    if (event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == ::Qt::BackButton)
            return run(TMainAction::Back);
        if (button == ::Qt::ForwardButton)
            return run(TMainAction::Forward);
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case ::Qt::Key_Back:
        return run(TMainAction::Back);
    case ::Qt::Key_Forward:
        return run(TMainAction::Forward);
    case ::Qt::Key_Refresh:
        return run(TMainAction::RefreshReport);
    case ::Qt::Key_Return:
    case ::Qt::Key_Enter:
        // Enter in a parameter page applies the parameters; the focus stays where it was.
        if (parameterPanel_->isAncestorOf(widget)) {
            RefreshShownReport();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TQuarryMain::eventFilter(QObject* watched, QEvent* event) {
    if (HandleNavigation(watched, event))
        return true;
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (event->type() == QEvent::MouseButtonRelease && watched == tree_->viewport())
        clickModifiers_.reset();
    if (press && watched == tree_->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* item = tree_->itemAt(mouse->position().toPoint());
        if (mouse->button() == ::Qt::RightButton) {
            popupNode_ = item;
            if (item)
                reportMenu_->popup(mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->button() == ::Qt::LeftButton)
            clickModifiers_ = mouse->modifiers();
        if (mouse->button() == ::Qt::MiddleButton) {
            newTabOnce_ = true;
            if (item)
                tree_->setCurrentItem(item);
            return true;
        }
    }
    if (press && watched == tabs_) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int tab = tabs_->tabAt(mouse->position().toPoint());
        if (mouse->button() == ::Qt::RightButton && tab >= 0) {
            tabs_->setCurrentIndex(tab);
            tabMenu_->popup(mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->button() == ::Qt::MiddleButton) {
            Action(TMainAction::TabClose)->trigger();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace qfo
