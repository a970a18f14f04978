#pragma once

#include "themes/ThemeUpdate.h"

#include <QObject>
#include <QString>

class QActionGroup;
class QMainWindow;

namespace qfo {

// Chooses the theme by name: fills the main window's style menu (the View menu's submenu, shown also by
// the toolbar's style drop-down) with the registered themes, takes the "Style" setting at start, and on
// every change sets the application's style, keeps the setting and brings the main window in line.
class TThemeSwitcher final : public QObject {
    Q_OBJECT
public:
    explicit TThemeSwitcher(QMainWindow& mainWindow);

    void SetTheme(const QString& name);
    const QString& Theme() const { return theme_; }
    TThemeUpdate& Updater() { return updater_; }

private:
    QMainWindow& main_;
    TThemeUpdate updater_;
    QActionGroup* group_ = nullptr;
    QString theme_;
};

} // namespace qfo
