/*
 * Restyles Qt widgets with a toolbar theme by wrapping the Fusion style in a QProxyStyle and
 * intercepting the primitives, controls and complex controls that toolbars, menus, tabs, dock
 * titles, status bars and check controls use. Each override turns the QStyleOption state into a
 * TItemState through small helpers, takes colours from the colors_ table built in the constructor,
 * and hands the drawing to the painters; elements it does not handle, and options of a mismatched
 * type, fall through to Fusion. Labels are mostly drawn by Fusion on a copy of the option whose
 * palette TextIn has recoloured. Free functions map theme names to styles and to shared colour
 * tables.
 */
#include "themes/ThemeStyle.h"

#include "themes/ThemePainting.h"

#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <optional>

namespace qfo {

namespace {

// A null widget never counts; otherwise the cursor's global position is mapped into the widget and
// tested against the option's rectangle, which must be in that widget's coordinates.
bool UnderMouse(const QRect& rect, const QWidget* widget) {
    return widget && rect.contains(widget->mapFromGlobal(QCursor::pos()));
}

// An item highlighted where the mouse is not was reached by the keyboard.
TItemState StateOf(const QStyleOption& option, TView view, const QWidget* widget = nullptr) {
    TItemState s;
    s.View = view;
    s.Enabled = option.state & QStyle::State_Enabled;
    // A menu item selected by the arrow keys while the cursor is elsewhere therefore gets
    // KeyboardHot, not Hot; without a widget only Qt's hover flag counts as the mouse.
    const bool highlighted = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
    const bool mouse = (option.state & QStyle::State_MouseOver) || UnderMouse(option.rect, widget);
    s.Hot = highlighted && mouse;
    s.KeyboardHot = highlighted && !mouse;
    s.Pushed = option.state & QStyle::State_Sunken;
    s.Selected = option.state & QStyle::State_On;
    return s;
}

// The item of the menu bar whose popup this menu is, in the menu's coordinates; empty for other menus.
QRect ParentItemOf(const QWidget* widget) {
    // The chain requires the menu's parent to be a menu bar whose active action opens this very
    // menu; any other popup, submenus included, gets an empty rectangle, which PaintPopupFrame
    // takes as having no parent item.
    const auto* menu = qobject_cast<const QMenu*>(widget);
    const auto* bar = menu ? qobject_cast<const QMenuBar*>(menu->parentWidget()) : nullptr;
    if (!bar || !bar->activeAction() || bar->activeAction()->menu() != menu)
        return {};
    // The item geometry is in bar coordinates, so its top-left is carried through global
    // coordinates into the menu's.
    const QRect item = bar->actionGeometry(bar->activeAction());
    return QRect(menu->mapFromGlobal(bar->mapToGlobal(item.topLeft())), item.size());
}

// Edits, spin boxes and combo boxes are the theme's edit items where they stand on a toolbar or in a menu;
// on windows they keep the platform's look in the colours the theme update gives them.
std::optional<TView> EditItemView(const QWidget* widget) {
    // Only the direct parent counts: an edit nested deeper inside a toolbar widget, or one with no
    // parent, gets no view.
    const QWidget* parent = widget ? widget->parentWidget() : nullptr;
    if (qobject_cast<const QToolBar*>(parent))
        return TView::Toolbar;
    if (qobject_cast<const QMenu*>(parent))
        return TView::Popup;
    return std::nullopt;
}

TItemState EditItemState(const QStyleOption& option, TView view) {
    // Only View, Enabled and Hot are set; the rest keep their defaults, so edit items never become
    // keyboard-hot, pushed or selected here.
    return {.View = view,
            .Enabled = (option.state & QStyle::State_Enabled) != 0,
            .Hot = (option.state & QStyle::State_MouseOver) != 0};
}

// The edit's own background stands for the system window colour.
TColor FieldColor(const QStyleOption& option) {
    // The alpha of the base colour is dropped.
    const QColor c = option.palette.color(QPalette::Base);
    return Rgb(c.red(), c.green(), c.blue());
}

// Where the icon of a tool button's label lands, as the label lays it out.
QRect ToolButtonIconRect(const QStyleOptionToolButton& button, const QSize& icon) {
    QRect area = button.rect;
    // Text beside the icon gives a strip of icon width + 4 at the leading edge, mirrored by
    // visualRect for right-to-left; text under it gives a top strip of icon height + 4; otherwise
    // the whole button. A 16 x 16 icon beside text on a 60 x 24 button gets a 20 x 24 strip and
    // lands at (2, 4).
    if (button.toolButtonStyle == ::Qt::ToolButtonTextBesideIcon)
        area = QStyle::visualRect(button.direction, button.rect,
                                  QRect(area.topLeft(), QSize(icon.width() + 4, area.height())));
    else if (button.toolButtonStyle == ::Qt::ToolButtonTextUnderIcon)
        area.setHeight(icon.height() + 4);
    return QStyle::alignedRect(button.direction, ::Qt::AlignCenter, icon, area);
}

void TextIn(QStyleOption& option, TColor text) {
    const QColor c = ToQColor(text);
    // All four text roles get the colour, since the base style reads different roles for different
    // items.
    for (auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text, QPalette::HighlightedText})
        option.palette.setColor(role, c);
}

// A tab is drawn as a toolbar button: the current tab checked, the one under the mouse hot.
TItemState TabState(const QStyleOption& option) {
    // Selection comes from State_Selected, not State_On, and hot only from hover; StateOf also
    // gives a current tab without the mouse KeyboardHot, so ButtonRow puts it in BtnSelectedHot.
    TItemState s = StateOf(option, TView::Toolbar);
    s.Selected = option.state & QStyle::State_Selected;
    s.Hot = option.state & QStyle::State_MouseOver;
    return s;
}

} // namespace

// Fusion is the base style for everything the theme leaves alone; the colour table is built here
// from the kind.
TThemeStyle::TThemeStyle(TThemeKind kind)
    : QProxyStyle(QStyleFactory::create("Fusion"))
    , colors_(SetupColors(kind)) {}

void TThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    const TThemeColors& t = colors_;
    switch (element) {
    case PE_PanelToolBar:
        PaintToolbarFrame(*painter, t, option->rect, false);
        return;
    case PE_PanelMenuBar:
        FillRect(*painter, option->rect, t.MenuBarColor);
        return;
    // An idle tool button, with no hover, press or check, paints nothing, so the toolbar
    // background shows through; hot comes from hover alone.
    case PE_PanelButtonTool: {
        TItemState s = StateOf(*option, TView::Toolbar);
        if (!(option->state & (State_MouseOver | State_Sunken | State_On)))
            return;
        s.Hot = option->state & State_MouseOver;
        PaintButton(*painter, t, option->rect, s);
        return;
    }
    // The arrow part of a split button gets a button face when hovered or pressed and just its
    // arrow otherwise.
    case PE_IndicatorButtonDropDown: {
        TItemState s = StateOf(*option, TView::Toolbar);
        s.Hot = option->state & State_MouseOver;
        s.ArrowPart = true;
        if (option->state & (State_MouseOver | State_Sunken))
            PaintButton(*painter, t, option->rect, s);
        else
            PaintDropDownArrow(*painter, t, option->rect, s);
        return;
    }
    // Only arrows of widgets standing directly on a toolbar take the themed arrow; all others fall
    // through to Fusion.
    case PE_IndicatorArrowDown:
        if (qobject_cast<const QToolBar*>(widget ? widget->parentWidget() : nullptr)) {
            PaintDropDownArrow(*painter, t, option->rect, StateOf(*option, TView::Toolbar));
            return;
        }
        break;
    // State_Horizontal describes the toolbar, so a horizontal bar gets a vertical separator line,
    // hence the negation.
    case PE_IndicatorToolBarSeparator:
        PaintToolbarSeparator(*painter, t, option->rect, !(option->state & State_Horizontal));
        return;
    // Both the menu's frame and its panel paint the whole frame and fill, joined to the menu-bar
    // item that opened it.
    case PE_FrameMenu:
    case PE_PanelMenu:
        PaintPopupFrame(*painter, t, option->rect, ParentItemOf(widget));
        return;
    // Every status-bar item gets the part-2 separator at its right edge.
    case PE_FrameStatusBarItem:
        PaintStatusBarSeparator(*painter, t, option->rect, 2);
        return;
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton: {
        // Qt's state flags map one-to-one onto the check bits, State_NoChange being the mixed
        // state.
        const int state = (option->state & State_On ? CheckChecked : 0) |
                          (option->state & State_NoChange ? CheckMixed : 0) |
                          (option->state & State_Enabled ? 0 : CheckDisabled) |
                          (option->state & State_MouseOver ? CheckHot : 0) |
                          (option->state & State_Sunken ? CheckPushed : 0);
        PaintCheckControl(*painter, t, option->rect, state, element == PE_IndicatorRadioButton);
        return;
    }
    case PE_PanelStatusBar:
        PaintStatusBar(*painter, t, option->rect);
        return;
    case PE_IndicatorMenuCheckMark:
        PaintCheckMark(*painter, t, option->rect, StateOf(*option, TView::Popup));
        return;
    // Line edits outside toolbars and menus keep Fusion's frame; inside them the frame has no
    // button and uses the edit's own base colour as field.
    case PE_PanelLineEdit:
        if (const auto view = EditItemView(widget)) {
            PaintEditFrame(*painter, t, option->rect, {}, EditItemState(*option, *view), FieldColor(*option));
            return;
        }
        break;
    // The tab bar's base takes the toolbar colour, the same colour the tab shapes are laid on.
    case PE_FrameTabBarBase:
        FillRect(*painter, option->rect, t.ToolbarColor);
        return;
    default:
        break;
    }
    // Unhandled elements, and the cases above that break out, go to Fusion.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TThemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const TThemeColors& t = colors_;
    switch (element) {
    case CE_ToolBar:
        PaintToolbarFrame(*painter, t, option->rect, false);
        return;
    case CE_MenuBarEmptyArea:
        FillRect(*painter, option->rect, t.MenuBarColor);
        return;
    case CE_MenuBarItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // The item area is cleared to the menu-bar colour first, and the button face is added
            // only while hot by mouse or keyboard.
            FillRect(*painter, option->rect, t.MenuBarColor);
            TItemState s = StateOf(*option, TView::MenuBar, widget);
            // An item whose popup is open is highlighted and sunken at once; as a popup parent it
            // takes the BtnPopup row.
            s.PopupParent = (s.Hot || s.KeyboardHot) && (option->state & State_Sunken);
            if (s.Hot || s.KeyboardHot)
                PaintButton(*painter, t, option->rect, s);
            // The text is drawn directly, centred with the mnemonic shown, in the ButtonText
            // colour that TextIn put into the copy.
            QStyleOptionMenuItem copy = *item;
            TextIn(copy, ItemStateColors(t, s).Text);
            copy.state &= ~(State_Selected | State_Sunken);
            copy.palette.setColor(QPalette::Window, ::Qt::transparent);
            painter->save();
            const QRect text = copy.rect;
            painter->setPen(copy.palette.color(QPalette::ButtonText));
            painter->drawText(text, ::Qt::AlignCenter | ::Qt::TextShowMnemonic, copy.text);
            painter->restore();
            return;
        }
        break;
    case CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // 22 is the image column width shared by the separator, the item frame, the check box
            // and the text offset below.
            const int column = 22;
            if (item->menuItemType == QStyleOptionMenuItem::Separator) {
                PaintMenuSeparator(*painter, t, option->rect, column);
                return;
            }
            TItemState s = StateOf(*option, TView::Popup, widget);
            // Checked items use the selected rows for their colours.
            s.Selected = item->checked;
            PaintMenuItemFrame(*painter, t, option->rect, column, s);
            const TColor text = ItemStateColors(t, s).Text;
            if (item->checked) {
                // The check box sits in the image column, 2 in from the left, 1 from top and
                // bottom and 20 wide; FrameRect shrinks it before the gradient and the mark fill
                // the inside.
                TItemState box = s;
                box.Selected = true;
                QRect image(option->rect.left() + 2, option->rect.top() + 1, column - 2,
                            option->rect.height() - 2);
                FrameRect(*painter, image, ButtonStateColors(t, box).Frame);
                GlassGradient(*painter, image, ButtonStateColors(t, box).Fill, true, t.B(2));
                PaintCheckMark(*painter, t, image.adjusted(0, 0, 0, 0), box);
            }
            QStyleOptionMenuItem copy = *item;
            TextIn(copy, text);
            copy.state &= ~State_Selected;
            copy.checkType = QStyleOptionMenuItem::NotCheckable;
            copy.menuItemType = item->menuItemType == QStyleOptionMenuItem::SubMenu
                                    ? QStyleOptionMenuItem::Normal
                                    : item->menuItemType;
            copy.palette.setColor(QPalette::Window, ::Qt::transparent);
            copy.palette.setColor(QPalette::Base, ::Qt::transparent);
            copy.palette.setColor(QPalette::Button, ::Qt::transparent);
            painter->save();
            // Text starts 8 pixels past the image column. Everything after a tab is the shortcut,
            // right-aligned 12 pixels short of the end; with no tab, indexOf gives -1 and left(-1)
            // returns the whole caption.
            const QRect textRect = option->rect.adjusted(column + 8, 0, -4, 0);
            painter->setPen(ToQColor(text));
            painter->setFont(item->font);
            QString caption = item->text;
            const int tab = caption.indexOf('\t');
            const int flags = ::Qt::AlignVCenter | ::Qt::TextShowMnemonic;
            painter->drawText(textRect, flags | ::Qt::AlignLeft, caption.left(tab));
            if (tab >= 0)
                painter->drawText(textRect.adjusted(0, 0, -12, 0), flags | ::Qt::AlignRight,
                                  caption.mid(tab + 1));
            if (!item->icon.isNull()) {
                // The icon is a 16 x 16 square 4 pixels in from the left and vertically centred,
                // requested at the device's pixel ratio and in disabled mode for disabled items.
                const QRect icon(option->rect.left() + 4, option->rect.center().y() - 8, 16, 16);
                const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
                PaintImage(*painter, icon,
                           item->icon.pixmap(icon.size(), ratio, s.Enabled ? QIcon::Normal : QIcon::Disabled),
                           s);
            }
            painter->restore();
            // The submenu arrow is drawn after the painter is restored, in the item's text colour
            // with a check width of 16.
            if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
                PaintSubmenuArrow(*painter, text, option->rect, 16);
            return;
        }
        break;
    case CE_ToolButtonLabel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            QStyleOptionToolButton copy = *button;
            TItemState s = StateOf(*option, TView::Toolbar);
            // Hot comes from hover only.
            s.Hot = option->state & State_MouseOver;
            TextIn(copy, ItemStateColors(t, s).Text);
            // Only a button that shows an icon and has no arrow feature takes the lifted picture;
            // text-only and arrow buttons are drawn wholly by Fusion in the recoloured palette.
            const bool picture = !button->icon.isNull() &&
                                 button->toolButtonStyle != ::Qt::ToolButtonTextOnly &&
                                 !(button->features & QStyleOptionToolButton::Arrow);
            if (!picture) {
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
            // The label is laid out around a blank picture of the same size; the picture itself is painted
            // by the theme, lifted over its shadow while hovered.
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
            // The pixmap picks normal or disabled mode from the enabled flag and on or off from
            // the checked flag, matching what the label would have shown.
            const QPixmap image =
                button->icon.pixmap(button->iconSize, ratio, s.Enabled ? QIcon::Normal : QIcon::Disabled,
                                    s.Selected ? QIcon::On : QIcon::Off);
            QPixmap blank(image.size());
            blank.setDevicePixelRatio(image.devicePixelRatio());
            blank.fill(::Qt::transparent);
            copy.icon = QIcon(blank);
            QProxyStyle::drawControl(element, &copy, painter, widget);
            // The position comes from the icon's logical size, not its device pixels.
            PaintImage(*painter, ToolButtonIconRect(*button, image.deviceIndependentSize().toSize()), image,
                       s);
            return;
        }
        break;
    case CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            const TItemState s = TabState(*tab);
            // Every tab is first laid on the toolbar colour; an unselected tab's shape ends one
            // pixel above the bottom, so only the selected one reaches it.
            FillRect(*painter, option->rect, t.ToolbarColor);
            QRect r = option->rect.adjusted(0, 0, 0, s.Selected ? 0 : -1);
            const TStateColors c = ButtonStateColors(t, s);
            if (s.Selected || s.Hot) {
                // Only the current or hovered tab gets a frame and fill; a row without its own
                // frame colour falls back to the popup frame colour.
                FrameRect(*painter, r, c.Frame == ClNone ? t.PopupFrameColor : c.Frame);
                GlassGradient(*painter, r, c.Fill, true, t.B(2));
            }
            return;
        }
        break;
    case CE_TabBarTabLabel:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            QStyleOptionTab copy = *tab;
            // Tab text takes the button table's text colour for the tab's state, and Fusion draws
            // it on the copy.
            TextIn(copy, ButtonStateColors(t, TabState(*tab)).Text);
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        break;
    case CE_DockWidgetTitle:
        if (const auto* dock = qstyleoption_cast<const QStyleOptionDockWidget*>(option)) {
            // The caption strip fills the whole title, and the title is drawn 4 pixels in from
            // each side, vertically centred, in a fixed colour.
            PaintCaptionStrip(*painter, t, option->rect);
            painter->save();
            painter->setPen(ToQColor(0x602000));
            painter->drawText(option->rect.adjusted(4, 0, -4, 0), ::Qt::AlignVCenter | ::Qt::AlignLeft,
                              dock->title);
            painter->restore();
            return;
        }
        break;
    // The scroll arrow points down when Qt flags the down scroller and up otherwise; hot follows
    // hover.
    case CE_MenuScroller:
        PaintScrollButton(*painter, t, option->rect, option->state & State_MouseOver,
                          option->state & State_DownArrow ? TArrow::Down : TArrow::Up);
        return;
    case CE_SizeGrip:
        PaintSizeGrip(*painter, t, option->rect);
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
    // Only spin and combo boxes standing on a toolbar or in a menu, with an option of the matching
    // type, are themed; everything else goes to Fusion.
    const auto view = EditItemView(widget);
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (!view || (!(control == CC_SpinBox && spin) && !(control == CC_ComboBox && combo))) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const TItemState s = EditItemState(*option, *view);
    const bool hovered = option->state & State_MouseOver, sunken = option->state & State_Sunken;
    TEditInfo edit;
    edit.ButtonState = s.Enabled ? 0 : EditDisabled;
    if (spin) {
        edit.Button = TEditButton::Spin;
        // The width is Fusion's width of the up arrow, the strip the painter splits into halves.
        edit.ButtonWidth = QProxyStyle::subControlRect(control, option, SC_SpinBoxUp, widget).width();
        const auto active = option->activeSubControls;
        // Hover on either arrow makes the whole spin button hot, while each pressed arrow sets
        // only its own half.
        if (hovered && (active & (SC_SpinBoxUp | SC_SpinBoxDown)))
            edit.ButtonState |= EditHot;
        if (sunken && (active & SC_SpinBoxUp))
            edit.ButtonState |= EditPushed;
        if (sunken && (active & SC_SpinBoxDown))
            edit.ButtonState |= EditLowerPushed;
    } else {
        edit.Button = TEditButton::DropDown;
        edit.ButtonWidth = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget).width();
        // A combo box that cannot be typed in is all button.
        if (hovered && (!combo->editable || (option->activeSubControls & SC_ComboBoxArrow)))
            edit.ButtonState |= EditHot;
        // An open popup, reported as State_On, keeps the button pushed just as a press does.
        if (sunken || (option->state & State_On))
            edit.ButtonState |= EditPushed;
    }
    // The field colour comes from the control's base colour, so a control with its own palette
    // keeps its background.
    PaintEditFrame(*painter, colors_, option->rect, edit, s, FieldColor(*option));
}

int TThemeStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    // The keyboard reaches disabled menu items too; they show in the disabled-and-hot colours.
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QPixmap TThemeStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                         const QStyleOption* option) const {
    const TThemeColors& t = colors_;
    // Only disabled icons in the Modern themes are replaced; Windows 7 and all other modes keep
    // Fusion's pixmaps.
    if (mode != QIcon::Disabled || t.Kind == TThemeKind::Windows7)
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    // Modern Dark inks with a blend of base colours 4 and 5, Modern Light with the disabled button
    // text colour.
    const TColor ink =
        t.Kind == TThemeKind::ModernDark ? Mix(t.B(4), t.B(5), 200) : t.Button[BtnDisabled].Text;
    return QPixmap::fromImage(Silhouette(pixmap.toImage(), ink));
}

QStringList ThemeNames() {
    // "Default" is listed but has neither a style nor a colour table; both lookups below return
    // null for it.
    return {"Default", "Modern Dark", "Modern Light", "Windows 7"};
}

std::unique_ptr<QStyle> CreateThemeStyle(const QString& name) {
    // Names must match exactly; each call creates a new style owned by the caller, and any other
    // name gives null.
    if (name == "Windows 7")
        return std::make_unique<TWindows7Style>();
    if (name == "Modern Dark")
        return std::make_unique<TModernDarkStyle>();
    if (name == "Modern Light")
        return std::make_unique<TModernLightStyle>();
    return nullptr;
}

const TThemeColors* ThemeColorsByName(const QString& name) {
    // The three tables are built on the first call and live for the rest of the program, so the
    // returned pointers stay valid.
    static const TThemeColors windows7 = SetupColors(TThemeKind::Windows7);
    static const TThemeColors dark = SetupColors(TThemeKind::ModernDark);
    static const TThemeColors light = SetupColors(TThemeKind::ModernLight);
    if (name == "Windows 7")
        return &windows7;
    if (name == "Modern Dark")
        return &dark;
    if (name == "Modern Light")
        return &light;
    return nullptr;
}

} // namespace qfo
