#pragma once

#include <QWidget>

class QTableWidget;

namespace qfo {

class TParamList;

// The hidden tool window "DebugParam": the parameter list of the report shown last, name and value a line.
class TDebugParam final : public QWidget {
    Q_OBJECT
public:
    explicit TDebugParam(QWidget* parent = nullptr);
    // A copy of the list; nothing changes without one.
    void ShowParams(const TParamList* list);

private:
    QTableWidget* editor_;
};

} // namespace qfo
