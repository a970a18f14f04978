#include "themes/ThemeStyle.h"
#include "ui/TestApplication.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// Edits, spin boxes and combo boxes in a menu are the theme's edit items, with the theme's light frame one
// pixel inside their edge; on a window they keep the platform's look.
TEST(EditItemStyleTest, EditsInMenusTakeTheThemeAndOnWindowsKeepThePlatformLook) {
    TestApplication();
    const struct {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
    } kinds[] = {
        {"line edit", [](QWidget* parent) { return new QLineEdit("text", parent); }},
        {"spin box", [](QWidget* parent) { return new QSpinBox(parent); }},
        {"combo box", [](QWidget* parent) { return new QComboBox(parent); }},
        {"editable combo box",
         [](QWidget* parent) {
             auto* combo = new QComboBox(parent);
             combo->setEditable(true);
             return combo;
         }},
    };
    TWindows7Style style;
    const QColor light = ToQColor(style.Colors().B(1));
    for (const auto& kind : kinds)
        for (const bool inMenu : {true, false}) {
            QMenu menu;
            QWidget window;
            QWidget* control = kind.make(inMenu ? static_cast<QWidget*>(&menu) : &window);
            control->setStyle(&style);
            control->resize(90, 22);
            const QImage image = control->grab().toImage();
            EXPECT_EQ(image.pixelColor(1, 1) == light, inMenu) << kind.name << (inMenu ? " in a menu" : "");
            EXPECT_EQ(image.pixelColor(1, 20) == light, inMenu) << kind.name << (inMenu ? " in a menu" : "");
        }
}

} // namespace
} // namespace qfo::test
