#include "themes/ThemeSwitcher.h"

#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "themes/ThemeStyle.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>

namespace qfo {

TThemeSwitcher::TThemeSwitcher(QMainWindow& mainWindow)
    : main_(mainWindow)
    , updater_(&mainWindow)
    , group_(new QActionGroup(this)) {
    if (auto* menu = main_.findChild<QMenu*>("StyleMenu")) {
        for (const QString& name : ThemeNames()) {
            QAction* action = menu->addAction(name);
            action->setCheckable(true);
            action->setData(name);
            group_->addAction(action);
            connect(action, &QAction::triggered, this, [this, name] { SetTheme(name); });
        }
    }
    SetTheme(QString::fromStdString(VarToStr(GetRegistryCenter().Values().GetValue("Style"))));
}

void TThemeSwitcher::SetTheme(const QString& name) {
    const QString chosen = ThemeNames().contains(name) ? name : QString("Modern Dark");
    if (chosen == theme_)
        return;
    theme_ = chosen;
    GetRegistryCenter().Values().SetValue("Style", theme_.toStdString());
    for (QAction* action : group_->actions())
        action->setChecked(action->data().toString() == theme_);
    // The application takes the style over and deletes the one it had.
    std::unique_ptr<QStyle> style = CreateThemeStyle(theme_);
    QApplication::setStyle(style ? style.release() : QStyleFactory::create("Fusion"));
    updater_.SetTheme(theme_);
    // The main window, its home screen and the frames of the report shown take the theme now; other
    // windows take it when they next become active.
    updater_.ApplyTheme(&main_);
    updater_.ApplyTheme(main_.findChild<QWidget*>("HomeScreen"));
    for (QWidget* frame : main_.findChildren<QWidget*>())
        if (IsReportFrame(*frame) && frame->isVisible())
            updater_.ApplyTheme(frame);
}

} // namespace qfo
