#pragma once

#include <QWidget>

namespace qfo {

// What a report without rows shows instead of its list: the likely reasons and where to look.
class TNoDataPanel final : public QWidget {
    Q_OBJECT
public:
    explicit TNoDataPanel(QWidget* parent = nullptr);
};

} // namespace qfo
