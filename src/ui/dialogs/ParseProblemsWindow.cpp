#include "ui/dialogs/ParseProblemsWindow.h"

#include "loading/parsing/ParseErrorList.h"
#include "ui/widgets/QtText.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qfo {

TParseProblemsModel::TParseProblemsModel(const TParseErrorList& list, QObject* parent)
    : QAbstractTableModel(parent)
    , list_(list) {}

int TParseProblemsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return static_cast<int>(list_.Count()) + (list_.NotKeptCount() > 0 ? 1 : 0);
}

int TParseProblemsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TParseProblemsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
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
    setObjectName("frmParseProblems");
    setWindowTitle("Parsing problems");
    resize(760, 460);
    auto* text = new QLabel("Quarry Fen Orbit failed to parse some of log lines. It's possible that some of "
                            "them are not important "
                            "and that these errors can be ignored (server logging error, strange requests "
                            "from robots, etc) or that "
                            "this is not server log file at all. Please investigate and, if needed, send "
                            "this list to us for further "
                            "analysis.",
                            this);
    text->setWordWrap(true);
    list_ = new QTableView(this);
    list_->setObjectName("ListView1");
    list_->setModel(new TParseProblemsModel(list, list_));
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->horizontalHeader()->resizeSection(0, 220);
    list_->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* sendButton =
        buttons->addButton("&Send for analysis (by e-mail)", QDialogButtonBox::ActionRole);
    sendButton->setObjectName("btnSend");
    sendButton->setEnabled(list.TotalCount() > 0 && send != nullptr);
    QPushButton* close = buttons->addButton("&Close", QDialogButtonBox::RejectRole);
    close->setObjectName("btnClose");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(sendButton, &QPushButton::clicked, this, [this, &list, send = std::move(send)] {
        send(ParseProblemsMailBody(list));
        accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
}

} // namespace qfo
