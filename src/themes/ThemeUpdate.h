#pragma once

#include "themes/ThemeColor.h"

#include <QObject>
#include <QString>

class QWidget;
class QWindow;

namespace qfo {

// The five style values that bring windows and controls in line with the toolbar theme.
struct TStyleValues {
    TColor EditColor = ClWindow;
    TColor EditTextColor = ClWindowText;
    TColor PanelColor = ClBtnFace;
    TColor TextColor = ClWindowText;
    QString FontName = "Segoe UI";
};

// The values for a theme; the main window's menu bar colour stands for the panel colour in "Modern Dark".
TStyleValues StyleValuesFor(const QString& themeName);

// A report's list-and-chart frame or its parameter frame: themed when placed on a panel and at a switch.
bool IsReportFrame(const QWidget& widget);

// Colours every window and control by its class when the theme changes and whenever a window other than
// the main window becomes active. A chart takes the style whenever a report frame shows it, since charts
// keep colours of their own rather than their panel's palette.
class TThemeUpdate final : public QObject {
    Q_OBJECT
public:
    explicit TThemeUpdate(QWidget* mainWindow);
    ~TThemeUpdate() override;

    void SetTheme(const QString& themeName);
    const QString& ThemeName() const { return theme_; }
    const TStyleValues& Values() const { return values_; }
    void ApplyTheme(QWidget* control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ActiveWindowChanged(QWindow* active);
    void ApplyToChild(QWidget* control, QWidget* child) const;
    // A parameter page built after its frame was themed.
    void ApplyToPage(QWidget* body) const;

    QWidget* main_;
    QString theme_;
    TStyleValues values_;
    QMetaObject::Connection hook_;
};

} // namespace qfo
