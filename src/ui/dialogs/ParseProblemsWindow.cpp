/*
 * Shows a parse error list in a two-column table of reason and log line, through a read-only table
 * model. The model reads the list by reference, so the list must outlive both the model and the
 * window. When problems were counted but not kept, one extra last row carries a summary text in
 * its first column. The window adds a send button, which is enabled only when the list counted any
 * problem and a send function was given. Clicking it passes a mail body built from the list to
 * that function and then closes the dialog as accepted.
 */
#include "ui/dialogs/ParseProblemsWindow.h"

#include "loading/parsing/ParseErrorList.h"
#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/QtText.h"
#include "ui_ParseProblemsWindow.h"

#include <QHeaderView>
#include <QTableView>

namespace qfo {

TParseProblemsModel::TParseProblemsModel(const TParseErrorList& list, QObject* parent)
    : QAbstractTableModel(parent)
    , list_(list) {}

int TParseProblemsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // Kept problems plus at most one summary row. For example, 5 kept and 3 not kept give 6 rows,
    // and the sixth is the summary.
    return static_cast<int>(list_.Count()) + (list_.NotKeptCount() > 0 ? 1 : 0);
}

int TParseProblemsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TParseProblemsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    // A row past the kept problems can only be the summary row. Its second column stays empty.
    if (row >= list_.Count())
        return index.column() == 0 ? ToQString(NotKeptProblemsText(list_.NotKeptCount())) : QVariant();
    const TParseError& problem = list_.GetItem(row);
    return ToQString(index.column() == 0 ? problem.Reason : problem.Line);
}

QVariant TParseProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return section == 0 ? QString("Error message") : QString("Log line");
}

TParseProblemsWindow::TParseProblemsWindow(const TParseErrorList& list,
                                           std::function<void(const std::string& body)> send, QWidget* parent)
    : QDialog(parent) {
    Ui::ParseProblemsWindow form;
    form.setupUi(this);
    problemList_ = form.ListView1;
    // The model is parented to the table view, so Qt deletes it together with the view.
    problemList_->setModel(new TParseProblemsModel(list, problemList_));
    problemList_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of one text line plus 6 pixels, so rows keep one size whatever their
    // content.
    problemList_->verticalHeader()->setDefaultSectionSize(problemList_->fontMetrics().height() + 6);
    problemList_->horizontalHeader()->resizeSection(0, 220);

    QPushButton* sendButton = AddDialogButton(*form.Buttons, QStringLiteral("&Send for analysis (by e-mail)"),
                                              QDialogButtonBox::ActionRole, "btnSend");
    sendButton->setEnabled(list.TotalCount() > 0 && send != nullptr);
    QPushButton* close =
        AddDialogButton(*form.Buttons, QStringLiteral("&Close"), QDialogButtonBox::RejectRole, "btnClose");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // list is captured by reference, so it must still exist when the button is clicked. send is
    // moved into the lambda, which leaves the parameter empty after this line.
    connect(sendButton, &QPushButton::clicked, this, [this, &list, send = std::move(send)] {
        send(ParseProblemsMailBody(list));
        accept();
    });
}

} // namespace qfo
