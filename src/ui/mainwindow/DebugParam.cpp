/*
 * Shows a parameter list in a small always-on-top tool window as a Key/Value table. Each line of
 * the list becomes one row, split by TParamList::NameOf and ValueOf.
 */
#include "ui/mainwindow/DebugParam.h"

#include "reports/ParamList.h"
#include "ui/widgets/QtText.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qfo {

TDebugParam::TDebugParam(QWidget* parent)
    : QWidget(parent, ::Qt::Tool | ::Qt::WindowStaysOnTopHint)
    , editor_(new QTableWidget(0, 2, this)) {
    setObjectName("DebugParam");
    setWindowTitle("DebugParam");
    editor_->setObjectName("ValueListEditor1");
    editor_->setHorizontalHeaderLabels({"Key", "Value"});
    editor_->verticalHeader()->hide();
    editor_->setColumnWidth(0, 92);
    editor_->setColumnWidth(1, 74);
    editor_->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    setGeometry(1, 485, 172, 170);
}

void TDebugParam::ShowParams(const TParamList* list) {
    if (!list)
        return;
    // Setting the row count first keeps every setItem index in range. A shorter list also drops
    // the rows left over from the last one.
    editor_->setRowCount(static_cast<int>(list->Lines().size()));
    int row = 0;
    for (const std::string& line : list->Lines()) {
        // The table takes ownership of each new item and replaces any item already in that cell.
        editor_->setItem(row, 0, new QTableWidgetItem(ToQString(TParamList::NameOf(line))));
        editor_->setItem(row, 1, new QTableWidgetItem(ToQString(TParamList::ValueOf(line))));
        ++row;
    }
}

} // namespace qfo
