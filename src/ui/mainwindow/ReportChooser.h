#pragma once

#include "reports/ReportTree.h"

#include <QFrame>
#include <functional>
#include <vector>

class QTreeWidget;

namespace qfo {

// The popup copy of the report tree that a report's name button opens: picking another node hands its
// index on and closes the popup; a press outside closes it without a choice. It frees itself when closed.
class TReportChooser final : public QFrame {
    Q_OBJECT
public:
    TReportChooser(const std::vector<TReportTreeEntry>& entries, std::function<void(int index)> chosen,
                   std::function<void(int index, QPoint globalPosition)> popupMenu,
                   QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return tree_; }

private:
    QTreeWidget* tree_;
};

} // namespace qfo
