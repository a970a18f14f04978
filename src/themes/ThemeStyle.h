#pragma once

#include "themes/ThemeColors.h"

#include <QProxyStyle>
#include <QString>
#include <QStringList>
#include <memory>

namespace qfo {

// A toolbar theme: paints toolbars, buttons, menus, the status bar, tabs and dock captions from its colour
// table and leaves everything else to the base style.
class TThemeStyle : public QProxyStyle {
public:
    explicit TThemeStyle(TThemeKind kind);
    const TThemeColors& Colors() const { return colors_; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;

private:
    TThemeColors colors_;
};

class TWindows7Style final : public TThemeStyle {
public:
    TWindows7Style()
        : TThemeStyle(TThemeKind::Windows7) {}
};

class TModernDarkStyle final : public TThemeStyle {
public:
    TModernDarkStyle()
        : TThemeStyle(TThemeKind::ModernDark) {}
};

class TModernLightStyle final : public TThemeStyle {
public:
    TModernLightStyle()
        : TThemeStyle(TThemeKind::ModernLight) {}
};

// The registry of themes by name; names compare exactly. "Default" is the plain desktop style.
QStringList ThemeNames();
// A new style for the name, or nullptr for "Default" and names not registered.
std::unique_ptr<QStyle> CreateThemeStyle(const QString& name);
// The colours of a registered toolbar theme; nullptr for "Default" and unknown names.
const TThemeColors* ThemeColorsByName(const QString& name);

} // namespace qfo
