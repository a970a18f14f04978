#pragma once

#include "ui/services/ProgramVersion.h"

#include <QDialog>
#include <optional>

class QLabel;

namespace qfo {

class TShell;

// The borderless about window: closed by Esc, OK or a click anywhere on it; the notice opens the maker's
// page. Without a version the version line and the prerelease marker stay hidden.
class TAboutWindow final : public QDialog {
    Q_OBJECT
public:
    TAboutWindow(QWidget* parent, TShell& shell, std::optional<TProgramVersion> version = ProgramVersion());

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TShell& shell_;
    QLabel* notice_ = nullptr;
};

} // namespace qfo
