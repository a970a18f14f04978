/*
 * Edits one tab-separated reference file as a table. Uses lists six files, each with its caption
 * and column headers. EditDataFile builds the dialog for one of them, fills it through LoadFile
 * and AddRow, and then runs it. Ok writes every non-empty row back through SaveFile, then either
 * reloads a spider list at once or tells the user to restart. The external-editor button saves
 * first and then hands the file to a text editor. Creating, deleting and reading rows and cells
 * goes through the TRowGrid attached to the table.
 */
#include "ui/dialogs/DataFileEditorDialog.h"

#include "model/Globals.h"
#include "model/QuarryModel.h"
#include "model/ReferenceFile.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolders.h"
#include "ui/services/AppServices.h"
#include "ui/services/Help.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/RowGrid.h"
#include "ui_DataFileEditorDialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <filesystem>

namespace qfo {
namespace {

// The default column width in pixels; the constructor also uses it to size the window.
constexpr int ColumnWidth = 210;
constexpr int RowHeight = 18;

// Each entry pairs a caption and headers with the function that gives the file's path. The number
// of headers sets the number of columns, and only the two spider entries set the spider flag.
const TDataFileUse Uses[] = {
    {"Operating Systems", {"If found", "Consider it as"}, GetOSFileName},
    {"Browsers", {"If found", "Consider it as"}, GetUserAgentsFileName},
    {"Search Engines",
     {"If found", "Search Query begins with", "Result page nr. begins with", "Page number divided with"},
     GetSearchEnginesFileName},
    {"Status / Errors", {"If found", "Consider it as"}, GetStatusesFileName},
    {"Spider User Agents", {"If found in User Agent"}, GetSpiderListFileName, true},
    {"Spider Domains", {"If found in IP or domain name)"}, GetSpiderDomainsFileName, true},
};

} // namespace

std::span<const TDataFileUse> DataFileUses() {
    return Uses;
}

TDataFileEditorDialog::TDataFileEditorDialog(QWidget* parent, const TDataFileUse& use, std::string fileName,
                                             TAppServices& services)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::DataFileEditorDialog>())
    , use_(use)
    , fileName_(std::move(fileName))
    , services_(services) {
    ui_->setupUi(this);
    rows_ = new TRowGrid(*ui_->Grid, services.Prompter);
    setWindowTitle(ToQString(use.Caption));
    QTableWidget* grid = ui_->Grid;
    grid->setColumnCount(static_cast<int>(use.Headers.size()));
    QStringList headers;
    for (const std::string_view header : use.Headers)
        headers << ToQString(header);
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(true);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->installEventFilter(this);
    // Makes the window wide enough for every column plus a margin, and never narrower than 400:
    // two columns give max(400, 2*211+50) = 472 pixels.
    resize(std::max(400, grid->columnCount() * (ColumnWidth + 1) + 50), 400);

    // A right-click first makes the clicked cell current, so that New and Delete act on it; a
    // click on empty space keeps the current cell.
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        if (const QModelIndex index = grid->indexAt(at); index.isValid())
            grid->setCurrentCell(index.row(), index.column());
        QMenu menu(this);
        menu.addAction("&New", rows_, &TRowGrid::NewRow);
        menu.addAction("&Delete", rows_, &TRowGrid::DeleteRow);
        menu.exec(grid->viewport()->mapToGlobal(at));
    });
    connect(ui_->NewRowBtn, &QPushButton::clicked, rows_, &TRowGrid::NewRow);
    connect(ui_->DeleteRowBtn, &QPushButton::clicked, rows_, &TRowGrid::DeleteRow);
    connect(ui_->ExternalEditorBtn, &QPushButton::clicked, this, &TDataFileEditorDialog::EditExternally);
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(services_, DataFileHelp); });
}

TDataFileEditorDialog::~TDataFileEditorDialog() = default;

void TDataFileEditorDialog::LoadFile() {
    const std::vector<std::string> lines = ReadReferenceLines(fileName_);
    const std::size_t columns = use_.Headers.size();
    for (const std::string& line : lines) {
        if (!IsDataLine(line))
            continue;
        // A spider entry is the whole line, blanks included.
        if (columns == 1) {
            AddRow({line});
            continue;
        }
        std::vector<std::string> fields = SplitDataFields(line);
        // Fields past the last column stay in it, so that saving loses nothing of the line.
        const char separator = line.find('\t') != std::string::npos ? '\t' : ' ';
        while (fields.size() > columns) {
            fields[fields.size() - 2] += separator + fields.back();
            fields.pop_back();
        }
        AddRow(fields);
    }
    // Leaves the cursor on the first cell once loading is done.
    ui_->Grid->setCurrentCell(0, 0);
}

void TDataFileEditorDialog::AddRow(const std::vector<std::string>& values) {
    QTableWidget* grid = ui_->Grid;
    const int last = grid->rowCount() - 1;
    // A new row is added only when the last row's first cell holds text; otherwise that last row
    // is reused and overwritten.
    if (!rows_->Cell(last, 0).trimmed().isEmpty())
        grid->setRowCount(last + 2);
    const int row = grid->rowCount() - 1;
    // Values past the header count are dropped.
    for (std::size_t column = 0; column < values.size() && column < use_.Headers.size(); ++column)
        grid->setItem(row, static_cast<int>(column), new QTableWidgetItem(ToQString(values[column])));
    grid->setCurrentCell(row, 0);
}

void TDataFileEditorDialog::SaveFile() const {
    const QTableWidget* grid = ui_->Grid;
    // Builds one output line: the cells joined by tabs, each blank cell written as a single space
    // so that the column count stays fixed, and the line ended with CRLF. For example, "x" with an
    // empty second cell gives "x\t \r\n".
    const auto line = [&](auto cell) {
        std::string text;
        for (int column = 0; column < grid->columnCount(); ++column) {
            std::string value = cell(column);
            text += (column > 0 ? "\t" : "") + (value.empty() ? std::string(" ") : value);
        }
        return text + "\r\n";
    };
    // The first line holds the headers after "# "; rows for which RowIsEmpty holds are left out.
    std::string text = "# " + line([&](int column) { return std::string(use_.Headers[column]); });
    for (int row = 0; row < grid->rowCount(); ++row)
        if (!rows_->RowIsEmpty(row))
            text += line([&](int column) { return ToStdString(rows_->Cell(row, column)); });
    WriteFileAtomically(fileName_, text);
}

bool TDataFileEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the grid are examined here; everything else goes to the base filter.
    if (watched != ui_->Grid || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // Esc inside the table cancels the dialog here, before the table can handle the key itself.
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDataFileEditorDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1)
        ShowHelpTopic(services_, DataFileHelp);
    else
        QDialog::keyPressEvent(event);
}

void TDataFileEditorDialog::accept() {
    try {
        SaveFile();
    } catch (const std::exception& error) {
        services_.Prompter.ShowError(error.what());
        return;
    }
    // Only the spider lists are read again at once; the other files are read at start-up, which is
    // why the restart notice is shown.
    if (use_.IsSpiderList)
        ReloadSpiderList();
    else
        services_.Prompter.ShowMessage("You'll need to restart application in order to changes take effect.");
    QDialog::accept();
}

void TDataFileEditorDialog::ReloadSpiderList() const {
    // Chooses the list by comparing the use's file-name function with GetSpiderListFileName: a
    // match means the agent list, and any other spider use means the domain list.
    TSpiderList& list = use_.FileName == GetSpiderListFileName ? static_cast<TSpiderList&>(SpiderAgentList)
                                                               : static_cast<TSpiderList&>(SpiderDomainList);
    try {
        list.LoadFromFile(fileName_);
    } catch (const std::exception& error) {
        // A load failure is only reported: the model is still reclassified and the dialog still
        // closes.
        services_.Prompter.ShowError(error.what());
    }
    if (CurrentModel)
        CurrentModel->ReclassifyRobots();
}

void TDataFileEditorDialog::EditExternally() {
    // Saves the grid first, so that the external editor opens the current contents.
    if (!services_.Prompter.AskOkCancel(
            "Be careful while editing this file with text editor. Columns must be separated by TABS.\n\n"
            "After editing is finished, you'll need to restart application in order to changes take effect."))
        return;
    try {
        SaveFile();
    } catch (const std::exception& error) {
        services_.Prompter.ShowError(error.what());
        return;
    }
    // On success, reject closes the dialog without writing the file again, so the grid cannot
    // overwrite the external edits. On failure the dialog stays open, and the message names the
    // editor program and the file.
    if (services_.Shell.OpenInTextEditor(fileName_))
        QDialog::reject();
    else
        services_.Prompter.ShowError("Error running \"" + services_.Shell.TextEditorProgram() +
                                     "\".\nPlease edit this file manually (\"" + fileName_ + "\").");
}

bool EditDataFile(QWidget* parent, const TDataFileUse& use, TAppServices& services) {
    const std::string fileName = use.FileName();
    TDataFileEditorDialog dialog(parent, use, fileName, services);
    // A missing file starts the grid empty; one that cannot be read is not opened, so that saving the
    // grid cannot replace it with nothing.
    if (std::filesystem::exists(fileName)) {
        try {
            dialog.LoadFile();
        } catch (const std::exception& error) {
            services.Prompter.ShowError(error.what());
            return false;
        }
    }
    // True only after Ok, by which time accept has saved the file.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qfo
