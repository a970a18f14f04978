#pragma once

#include "ui/services/ProgramVersion.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class AboutWindow;
}

namespace qfo {

class TShell;

// The borderless about window: closed by Esc, OK or a click anywhere on it; the notice opens the maker's
// page. Without a version the version line and the prerelease marker stay hidden.
class TAboutWindow final : public QDialog {
    Q_OBJECT
public:
    TAboutWindow(QWidget* parent, TShell& shell, std::optional<TProgramVersion> version = ProgramVersion());
    ~TAboutWindow() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::AboutWindow> ui_;
    TShell& shell_;
};

} // namespace qfo
