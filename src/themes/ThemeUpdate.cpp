/*
 * Colours widgets to match the chosen theme by setting their font family and palette roles, picked
 * by each widget's class and object name. SetTheme has to run before anything is themed: it stores
 * the name, takes the five values from StyleValuesFor and sets the application's link colours.
 * Until then theme_ is empty and the event filter does nothing. ApplyTheme colours one window or
 * frame and hands its direct children to ApplyToChild, which recurses through the descendants and
 * sends nested report frames and home screens back through ApplyTheme. Show events, focus changes
 * and the PageBuilt signal of parameter frames re-enter this path for widgets that appear later.
 */
#include "themes/ThemeUpdate.h"

#include "themes/ThemeColors.h"
#include "themes/ThemeStyle.h"
#include "ui/parameters/ParameterFrameWidget.h"

#include <QAbstractAxis>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

namespace qfo {

namespace {

// Only the exact name "Modern Dark" counts as dark; every other name takes the light branches
// below.
bool IsDark(const QString& theme) {
    return theme == "Modern Dark";
}

// The whole palette is copied, one role is changed and the palette is set back, so setPalette
// marks this widget's palette as explicitly set.
void SetColor(QWidget& w, QPalette::ColorRole role, TColor c) {
    QPalette p = w.palette();
    p.setColor(role, ToQColor(c));
    w.setPalette(p);
}

// Keeps only red, green and blue, so the result can be compared with the plain TColor constants in
// LabelColor.
TColor ColorOf(const QWidget& w, QPalette::ColorRole role) {
    const QColor c = w.palette().color(role);
    return Rgb(c.red(), c.green(), c.blue());
}

// Label colours that would vanish on a dark panel get their light counterparts, and back.
TColor LabelColor(TColor c, const QString& theme) {
    // In the dark theme only these four exact colours are swapped and any other colour passes
    // through. A light theme turns back only the last pair.
    if (IsDark(theme)) {
        for (const auto& [from, to] : {std::pair<TColor, TColor>{0xFF0000, 0xF0CAA6},
                                       {0x000080, 0x7F7FFF},
                                       {0x800000, 0xFFFFFF},
                                       {0x585247, 0xCFCBC2}})
            if (c == from)
                return to;
    } else if (c == 0xCFCBC2) {
        return 0x585247;
    }
    return c;
}

// Links are blue, a light sky blue on the dark panel.
TColor LinkColor(const QString& theme) {
    return IsDark(theme) ? 0xF0CAA6 : 0xFF0000;
}

// The page fill is the panel colour in the dark theme and one fixed colour in every other theme.
TColor PageFill(const TStyleValues& values, bool dark) {
    return dark ? values.PanelColor : 0xFFF3EF;
}

// The small "Lock" caption sits on the page fill, not on the panel the text colour was chosen for.
void ApplyToLockButtons(const QWidget& pages, const TStyleValues& values, bool dark) {
    TColor lock = values.TextColor;
    // The lock colour starts as the text colour, and SetContrast is given the page fill, which is
    // the colour the caption is drawn on.
    SetContrast(lock, PageFill(values, dark), 100);
    // Finds tool buttons named "LockButton" at any depth, including those on pages built later.
    for (auto* button : pages.findChildren<QToolButton*>("LockButton"))
        SetColor(*button, QPalette::ButtonText, lock);
}

// The collapsible parameter pages: the panel colour in "Modern Dark", else white around pale blue pages.
void ApplyToFramePages(TParameterFrameWidget& pages, const TStyleValues& values, bool dark) {
    QFont font = pages.font();
    font.setFamily(values.FontName);
    pages.setFont(font);
    pages.SetPageColors(ToQColor(dark ? values.PanelColor : 0xFFFFFF), ToQColor(PageFill(values, dark)));
    ApplyToLockButtons(pages, values, dark);
}

// Charts draw their frame, axes and legend in the text colour on the panel, and the title in blue (a light
// sky blue on the dark panel).
void ApplyToChart(QChart& chart, const TStyleValues& values, bool dark) {
    const QColor text = ToQColor(values.TextColor);
    chart.setBackgroundBrush(ToQColor(values.PanelColor));
    chart.setBackgroundPen(text);
    QFont title = chart.titleFont();
    title.setFamily(values.FontName);
    chart.setTitleFont(title);
    chart.setTitleBrush(ToQColor(dark ? 0xF0CAA6 : 0xFF0000));
    chart.legend()->setLabelColor(text);
    chart.legend()->setColor(ToQColor(values.PanelColor));
    QFont legend = chart.legend()->font();
    legend.setFamily(values.FontName);
    chart.legend()->setFont(legend);
    // Slices part in the chart's own colour, bars are outlined in the text colour; a report's chart
    // takes both from the chart whenever it draws its points again.
    for (QAbstractSeries* series : chart.series()) {
        // Only pie and horizontal stacked bar series get borders; other series keep theirs.
        if (auto* pie = qobject_cast<QPieSeries*>(series))
            for (QPieSlice* slice : pie->slices())
                slice->setBorderColor(ToQColor(values.PanelColor));
        if (auto* bars = qobject_cast<QHorizontalStackedBarSeries*>(series))
            for (QBarSet* set : bars->barSets())
                set->setBorderColor(text);
    }
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setLinePenColor(text);
        axis->setLabelsColor(text);
        QFont labels = axis->labelsFont();
        labels.setFamily(values.FontName);
        axis->setLabelsFont(labels);
    }
}

} // namespace

// A widget that is a window of its own never counts as a frame, even when its name matches.
bool IsReportFrame(const QWidget& widget) {
    return !widget.isWindow() &&
           (widget.objectName() == "ReportFrame" || widget.objectName() == "ParameterFrame");
}

TStyleValues StyleValuesFor(const QString& themeName) {
    TStyleValues v;
    if (IsDark(themeName)) {
        // The panel colour comes from the dark theme's menu bar colour, and the edit fields use
        // light fills.
        const TThemeColors& dark = *ThemeColorsByName(themeName);
        v.EditColor = 0xEAE6E2;
        v.EditTextColor = 0x1E1D1C;
        v.PanelColor = dark.MenuBarColor;
        v.TextColor = 0xEAE6E2;
    } else if (themeName == "Modern Light") {
        // "Modern Light" changes only the panel colour; other names keep every default.
        v.PanelColor = ClWindow;
    }
    return v;
}

TThemeUpdate::TThemeUpdate(QWidget* mainWindow)
    : main_(mainWindow) {
    // The connection is kept so the destructor can cut it.
    hook_ = connect(qApp, &QGuiApplication::focusWindowChanged, this, &TThemeUpdate::ActiveWindowChanged);
    // Filtering at the application means every object's events pass through here, so the early
    // return below has to stay cheap.
    qApp->installEventFilter(this);
}

bool TThemeUpdate::eventFilter(QObject* watched, QEvent* event) {
    // The filter always returns false, so the Show event still reaches the widget after theming.
    if (event->type() != QEvent::Show || theme_.isEmpty())
        return false;
    // A chart drawn off screen is a picture to print or export: it keeps its own colours.
    if (auto* chart = qobject_cast<QChartView*>(watched);
        chart && !chart->testAttribute(Qt::WA_DontShowOnScreen))
        ApplyToChart(*chart->chart(), values_, IsDark(theme_));
    // A report's frames take the style when the report places them on its panels.
    else if (auto* frame = qobject_cast<QWidget*>(watched); frame && IsReportFrame(*frame))
        ApplyTheme(frame);
    return false;
}

TThemeUpdate::~TThemeUpdate() {
    disconnect(hook_);
}

void TThemeUpdate::SetTheme(const QString& themeName) {
    theme_ = themeName;
    // The values are set before any ApplyTheme call, so frames shown afterwards use the new theme.
    values_ = StyleValuesFor(themeName);
    // Rich texts take their link colour from the application's palette when they are laid out.
    QPalette links = QApplication::palette();
    for (auto role : {QPalette::Link, QPalette::LinkVisited})
        links.setColor(role, ToQColor(LinkColor(theme_)));
    QApplication::setPalette(links);
}

void TThemeUpdate::ActiveWindowChanged(QWindow* active) {
    if (!active)
        return;
    // Maps the active QWindow back to its widget. The main window is skipped because the switcher
    // themes it directly at each switch.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowHandle() == active && window != main_)
            ApplyTheme(window);
}

void TThemeUpdate::ApplyTheme(QWidget* control) const {
    // These named widgets keep their look entirely, including their font.
    if (!control || control->objectName() == "frmTutorialBalloon" || control->objectName() == "MessageForm")
        return;
    QFont font = control->font();
    font.setFamily(values_.FontName);
    control->setFont(font);
    // "ReportHelp" takes the font but keeps its own colours.
    if (control->objectName() == "ReportHelp")
        return;
    const bool home = control->objectName() == "HomeScreen";
    // The home screen gets a white panel in every theme except "Modern Dark", where it takes the
    // panel colour like any other control.
    const TColor panel = home && !IsDark(theme_) ? 0xFFFFFF : values_.PanelColor;
    for (auto role : {QPalette::Window, QPalette::Button})
        SetColor(*control, role, panel);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText})
        SetColor(*control, role, values_.TextColor);
    // The home screen paints its background in the base role.
    SetColor(*control, QPalette::Base, home ? panel : values_.EditColor);
    SetColor(*control, QPalette::Text, values_.EditTextColor);
    for (auto role : {QPalette::Link, QPalette::LinkVisited})
        SetColor(*control, role, LinkColor(theme_));
    if (auto* pages = qobject_cast<TParameterFrameWidget*>(control)) {
        ApplyToFramePages(*pages, values_, IsDark(theme_));
        // UniqueConnection keeps a frame that is themed again from collecting duplicate
        // connections. Pages built later arrive through ApplyToPage.
        connect(pages, &TParameterFrameWidget::PageBuilt, this, &TThemeUpdate::ApplyToPage,
                Qt::UniqueConnection);
    }
    if (home)
        if (auto* label = control->findChild<QLabel*>("SpTBXLabel1"))
            SetColor(*label, QPalette::WindowText, ClWindowText);
    // Only direct children are passed on, because ApplyToChild does its own recursion; scanning
    // all descendants here would visit them twice.
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        ApplyToChild(control, child);
    control->update();
}

void TThemeUpdate::ApplyToPage(QWidget* body) const {
    // Walks up the ancestors to the frame that owns the page. A body outside any parameter frame
    // is left alone.
    for (QWidget* frame = body->parentWidget(); frame; frame = frame->parentWidget())
        if (qobject_cast<TParameterFrameWidget*>(frame)) {
            ApplyToLockButtons(*body, values_, IsDark(theme_));
            ApplyToChild(frame, body);
            return;
        }
}

void TThemeUpdate::ApplyToChild(QWidget* control, QWidget* child) const {
    // Separate windows are themed when they become active, not as part of their parent.
    if (child->isWindow())
        return;
    // Frames carry rules of their own.
    if (IsReportFrame(*child) || child->objectName() == "HomeScreen") {
        ApplyTheme(child);
        return;
    }
    const bool dark = IsDark(theme_);
    // Inside "NoDataPanel", "LabNoData1" takes grey and every other child takes the text colour.
    if (child->parentWidget() && child->parentWidget()->objectName() == "NoDataPanel")
        SetColor(*child, QPalette::WindowText,
                 child->objectName() == "LabNoData1" ? (dark ? 0xC0C0C0 : 0x808080) : values_.TextColor);
    if (child->objectName() == "NamePanel")
        SetColor(*child, QPalette::WindowText, values_.TextColor);
    if (auto* chart = qobject_cast<QChartView*>(child)) {
        ApplyToChart(*chart->chart(), values_, dark);
    } else if (auto* check = qobject_cast<QCheckBox*>(child)) {
        check->setAutoFillBackground(false);
        // The check box gets a default palette and no background fill, so it shows whatever its
        // parent paints.
        check->setPalette(QPalette());
        check->setFont(control->font());
    } else if (qobject_cast<QRadioButton*>(child)) {
        child->setFont(control->font());
    } else if (auto* label = qobject_cast<QLabel*>(child); label || qobject_cast<QGroupBox*>(child)) {
        // Only labels and group boxes with an explicitly set palette are recoloured. An own colour
        // of 0 is treated as unset: in "Modern Dark" it becomes the text colour 0xEAE6E2, which
        // LabelColor leaves unchanged.
        if (child->testAttribute(Qt::WA_SetPalette)) {
            const TColor own = ColorOf(*child, QPalette::WindowText);
            SetColor(*child, QPalette::WindowText, LabelColor(own == 0 ? values_.TextColor : own, theme_));
            for (auto role : {QPalette::Link, QPalette::LinkVisited})
                SetColor(*child, role, LinkColor(theme_));
        }
        if (label && label->text().contains("href")) {
            const QString text = label->text();
            // Clearing first makes setText lay the text out again with the new link colour instead
            // of seeing an unchanged string.
            label->clear();
            label->setText(text);
        }
    } else if (qobject_cast<QPushButton*>(child)) {
        SetColor(*child, QPalette::Button, values_.PanelColor);
        SetColor(*child, QPalette::ButtonText, values_.TextColor);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
        // Tabs use document mode only in the dark theme.
        tabs->setDocumentMode(dark);
    } else if (auto* scroll = qobject_cast<QScrollArea*>(child)) {
        SetColor(*scroll->viewport(), QPalette::Window, dark ? values_.PanelColor : 0xFFFFFF);
    } else if (qobject_cast<QAbstractItemView*>(child) || qobject_cast<QComboBox*>(child)) {
        SetColor(*child, QPalette::Base, values_.EditColor);
        SetColor(*child, QPalette::Text, values_.EditTextColor);
    } else if (qobject_cast<QLineEdit*>(child) || qobject_cast<QTextEdit*>(child) ||
               qobject_cast<QAbstractSpinBox*>(child)) {
        // Edit fields always draw their text in ClWindowText, while lists and combo boxes take
        // EditTextColor.
        SetColor(*child, QPalette::Text, ClWindowText);
        SetColor(*child, QPalette::Base, values_.EditColor);
    }
    // The top control is passed down unchanged, so check boxes and radio buttons at any depth copy
    // its font.
    for (QWidget* grandChild : child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        ApplyToChild(control, grandChild);
}

} // namespace qfo
