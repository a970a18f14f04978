#pragma once

#include "themes/ThemeColors.h"

#include <QImage>
#include <QRect>

class QPainter;
class QPixmap;

namespace qfo {

enum class TView { Toolbar, MenuBar, Popup, DockPanel };

// What the painting needs of an item's state.
struct TItemState {
    TView View = TView::Toolbar;
    bool Enabled = true;
    bool Pushed = false;
    bool Hot = false;
    bool KeyboardHot = false;
    bool Selected = false;
    bool PopupParent = false;
    bool Vertical = false;
    bool ArrowPart = false; // the separate arrow part of a split button
};

int ButtonRow(const TItemState& item);
TStateColors ButtonStateColors(const TThemeColors& t, const TItemState& item);
// Popup menu items take the menu table, everything else the button table.
TStateColors ItemStateColors(const TThemeColors& t, const TItemState& item);

// The two-phase gradient: from `edge` at the top (left) to `middle` in the middle, then past it and back.
void GlassGradient(QPainter& p, const QRect& r, TColor middle, bool vertical, TColor edge);
void FillRect(QPainter& p, const QRect& r, TColor c);
// A 1-pixel frame; the rectangle shrinks by 1 after it.
void FrameRect(QPainter& p, QRect& r, TColor c);

void PaintToolbarFrame(QPainter& p, const TThemeColors& t, QRect r, bool menuBar);
void PaintButton(QPainter& p, const TThemeColors& t, QRect r, const TItemState& item);
void PaintDropDownArrow(QPainter& p, const TThemeColors& t, const QRect& r, const TItemState& item);
void PaintToolbarSeparator(QPainter& p, const TThemeColors& t, const QRect& r, bool horizontal);
// The popup's frame and fill; where the item that opened it (in the popup's coordinates) touches an edge,
// the edge takes the toolbar colour so that the two read as one shape.
void PaintPopupFrame(QPainter& p, const TThemeColors& t, QRect r, const QRect& parentItem = {});
// The item's background: image column and hover frame.
void PaintMenuItemFrame(QPainter& p, const TThemeColors& t, const QRect& r, int columnWidth,
                        const TItemState& item);
void PaintSubmenuArrow(QPainter& p, TColor text, const QRect& r, int checkWidth);
void PaintMenuSeparator(QPainter& p, const TThemeColors& t, const QRect& r, int columnWidth);
void PaintCheckMark(QPainter& p, const TThemeColors& t, const QRect& r, const TItemState& item);
// A hovered item: a glass gradient toward its fill, then its frame. Tells whether a frame was painted.
bool PaintItemFrame(QPainter& p, const TThemeColors& t, QRect r, const TItemState& item);

// The button of an edit item and its state bits.
enum class TEditButton { None, DropDown, Spin };
enum TEditButtonState { EditDisabled = 1, EditHot = 2, EditPushed = 4, EditLowerPushed = 8 };
struct TEditInfo {
    TEditButton Button = TEditButton::None;
    int ButtonWidth = 0;
    int ButtonState = 0; // TEditButtonState bits; EditPushed is the upper half of a spin button
};
// An edit, spin or combo item of a toolbar or menu: its frames, the field and its button. `field` is the
// colour of the edit field (the system window colour unless the control has its own).
void PaintEditFrame(QPainter& p, const TThemeColors& t, const QRect& r, const TEditInfo& edit,
                    const TItemState& item, TColor field = ClWindow);
// The button part of an edit item; `r` is the part inside the item's frame.
void PaintEditButton(QPainter& p, const TThemeColors& t, QRect r, const TEditInfo& edit, TItemState item,
                     TColor field = ClWindow);
// An item's image: a hovered item lifts it one pixel up and left over a shadow of its shape.
void PaintImage(QPainter& p, const QRect& r, const QPixmap& image, const TItemState& item);
void PaintStatusBar(QPainter& p, const TThemeColors& t, const QRect& r);
// The separator right of a status-bar pane: part 2 at its right edge, part 1 three pixels inside it.
void PaintStatusBarSeparator(QPainter& p, const TThemeColors& t, const QRect& r, int part);
// State bits of check boxes and radio buttons.
enum TCheckState { CheckChecked = 1, CheckMixed = 2, CheckDisabled = 4, CheckHot = 8, CheckPushed = 16 };
void PaintCheckControl(QPainter& p, const TThemeColors& t, QRect r, int state, bool radio);
enum class TArrow { Up, Down, Left, Right };
void PaintScrollButton(QPainter& p, const TThemeColors& t, QRect r, bool hot, TArrow direction);
void PaintSizeGrip(QPainter& p, const TThemeColors& t, const QRect& r);
// A disabled image in the Modern themes: its pixels darker than a fixed brightness in one colour, the
// others left out.
QImage Silhouette(const QImage& image, TColor colour);
void PaintCaptionStrip(QPainter& p, const TThemeColors& t, const QRect& r);

} // namespace qfo
