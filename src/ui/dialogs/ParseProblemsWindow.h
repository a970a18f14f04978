#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>
#include <string>

class QTableView;

namespace qfo {

class TParseErrorList;

// The kept parse problems as a list reads them, one row per problem, and a last row that says how many
// more were counted but not kept.
class TParseProblemsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TParseProblemsModel(const TParseErrorList& list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TParseErrorList& list_;
};

// "Parsing problems": the lines that failed to parse with their reasons, and the button that sends them
// for analysis. send gets the mail's body.
class TParseProblemsWindow final : public QDialog {
    Q_OBJECT
public:
    TParseProblemsWindow(const TParseErrorList& list, std::function<void(const std::string& body)> send,
                         QWidget* parent = nullptr);
    QTableView* List() const { return problemList_; }

private:
    QTableView* problemList_ = nullptr;
};

} // namespace qfo
