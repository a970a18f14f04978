/*
 * Builds a parameter page's controls in a form layout, each bound by reference to a field of the
 * page object, so those fields must outlive the form. Every Add method pushes a load step into
 * loads_ and connects a handler that writes the field and calls Changed or Written. Load runs all
 * load steps with loading_ set, so handlers that check it or go through Changed do not ask for a
 * refresh. It then runs the rules once, and each later change runs the rules again before the
 * refresh callback.
 */
#include "ui/parameters/ParameterPageForm.h"

#include "model/Mask.h"
#include "model/Wildcards.h"
#include "reports/VisitorParameter.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/RecentSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qfo {
namespace {

// Combo boxes as narrow as the panel: their texts are cut, not the page.
QComboBox* NarrowCombo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The combo's size hint is six characters wide whatever its items, so long items do not widen
    // the page.
    combo->setMinimumContentsLength(6);
    return combo;
}

// Red text marks an entry the page cannot use; the tooltip says why.
void MarkInvalid(QComboBox* combo, bool invalid, const QString& why) {
    // Colours the combo's line edit, so the combo must be editable; valid text takes back the
    // combo's own text colour.
    QPalette palette = combo->lineEdit()->palette();
    palette.setColor(QPalette::Text, invalid ? QColor(Qt::red) : combo->palette().color(QPalette::Text));
    combo->lineEdit()->setPalette(palette);
    combo->setToolTip(invalid ? why : QString());
}

bool IsValidFilter(const std::string& text) {
    try {
        // CheckWildcardFilter reports a bad mask with EMaskError; any other exception passes on.
        CheckWildcardFilter(text);
        return true;
    } catch (const EMaskError&) {
        return false;
    }
}

QDate ToQDate(TDateTime value) {
    // DecodeDate splits the stored date into year, month and day for QDate.
    const DateParts parts = DecodeDate(value);
    return QDate(parts.year, parts.month, parts.day);
}

// Wide enough for the longest date text of the edit's format in its font: the panel is narrow and the
// layout would otherwise squeeze the field below its text.
void FitDateText(QDateEdit& edit) {
    int longest = 0;
    for (int month = 1; month <= 12; ++month) {
        // The 28th exists in every month, so each month's date form in the display format is
        // measured and the longest kept.
        const QString text = edit.locale().toString(QDate(2000, month, 28), edit.displayFormat());
        longest = std::max(longest, edit.fontMetrics().horizontalAdvance(text));
    }
    QStyleOptionSpinBox option;
    option.initFrom(&edit);
    // The style is asked for a spin box frame, edit field and up button around the text size.
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp;
    option.frame = true;
    // The edit field keeps a margin of its own on both sides of the text.
    const QSize text(longest + 2 * 2 + 2, edit.fontMetrics().height());
    edit.setMinimumWidth(edit.style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, &edit).width());
}

// A date edit that refits its width whenever its font changes (the themes set their own font).
class TDateEdit final : public QDateEdit {
public:
    explicit TDateEdit(QWidget* parent)
        : QDateEdit(parent) {
        FitDateText(*this);
    }

protected:
    void changeEvent(QEvent* event) override {
        QDateEdit::changeEvent(event);
        // Without this, a theme's font or style change would leave the width set for the old font.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            FitDateText(*this);
    }
};

TDateTime FromQDate(QDate date) {
    TDateTime value = 0;
    TryEncodeDate(date.year(), date.month(), date.day(), value);
    return value;
}

// A link: blue text, underlined while the pointer is over it; a left click runs Clicked.
class TLinkLabel final : public QLabel {
public:
    TLinkLabel(const QString& caption, QWidget* parent)
        : QLabel(caption, parent) {
        setCursor(Qt::PointingHandCursor);
        QPalette blue = palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        setPalette(blue);
    }
    // Set by AddLinks; a click while it is empty does nothing.
    std::function<void()> Clicked;

protected:
    void enterEvent(QEnterEvent* event) override {
        Underline(true);
        QLabel::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        Underline(false);
        QLabel::leaveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only a left release inside the label counts, so pressing and then dragging off the label
        // cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && Clicked)
            Clicked();
        QLabel::mouseReleaseEvent(event);
    }

private:
    void Underline(bool on) {
        QFont underlined = font();
        underlined.setUnderline(on);
        setFont(underlined);
    }
};

} // namespace

TParameterPageForm::TParameterPageForm(std::function<void()> changed, QWidget* parent)
    : QWidget(parent)
    , changed_(std::move(changed))
    , layout_(new QFormLayout(this)) {
    layout_->setContentsMargins(6, 4, 6, 6);
    layout_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // A caption too long for the narrow panel goes above its control.
    layout_->setRowWrapPolicy(QFormLayout::WrapLongRows);
}

QString TParameterPageForm::ObjectName(const char* kind) {
    // Numbers each kind from 1 within the form: the first combo is "ComboBox1", the next
    // "ComboBox2".
    return QString("%1%2").arg(kind).arg(++controls_[kind]);
}

void TParameterPageForm::Changed() {
    // Loads set controls whose signals land here; these must not run the rules or refresh the
    // report.
    if (loading_)
        return;
    RunRules();
    if (changed_)
        changed_();
}

void TParameterPageForm::Written(const std::function<void()>& written) {
    // A written hook may change other fields too, so all controls reload before the refresh.
    if (written) {
        written();
        Load();
    }
    Changed();
}

void TParameterPageForm::ShowChanged() {
    // Reloads first, so the controls show whatever an action wrote, then refreshes.
    Load();
    Changed();
}

void TParameterPageForm::RunRules() {
    for (const auto& rule : rules_)
        rule();
}

void TParameterPageForm::AddRule(std::function<void()> rule) {
    // Rules run in the order they were added, after every load and every change.
    rules_.push_back(std::move(rule));
}

QWidget* TParameterPageForm::AddButtons(const std::vector<TButton>& buttons) {
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch puts the buttons at the right.
    rowLayout->addStretch(1);
    for (const TButton& button : buttons) {
        auto* tool = new QToolButton(row);
        tool->setObjectName(ObjectName("SpeedButton"));
        tool->setText(button.Caption);
        tool->setToolTip(button.Hint);
        tool->setAutoRaise(true);
        rowLayout->addWidget(tool);
        connect(tool, &QToolButton::clicked, this, [this, action = button.Action] {
            // A button's action can change any field, so the whole form reloads and refreshes
            // after it.
            action();
            ShowChanged();
        });
    }
    layout_->addRow(row);
    return row;
}

QWidget* TParameterPageForm::AddLinks(const std::vector<TLink>& links) {
    auto* column = new QWidget(this);
    // One above the other: side by side they would widen the narrow panel.
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(2);
    for (const TLink& link : links) {
        auto* label = new TLinkLabel(link.Caption, column);
        label->setObjectName(link.Name);
        // The action is handed the label that was clicked.
        label->Clicked = [label, action = link.Action] { action(label); };
        columnLayout->addWidget(label, 0, Qt::AlignLeft);
    }
    layout_->addRow(column);
    return column;
}

QWidget* TParameterPageForm::AddRadios(const QStringList& captions, std::function<int()> get,
                                       std::function<void(int)> set, const QString& title) {
    // With a title the radios sit in a group box; without one, in a bare widget with no margins.
    QWidget* row = title.isEmpty() ? new QWidget(this) : new QGroupBox(title, this);
    // One above the other: the panel is narrow.
    auto* rowLayout = new QVBoxLayout(row);
    if (title.isEmpty())
        rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(row);
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], row);
        radio->setObjectName(ObjectName("RadioButton"));
        // Each radio's id is its caption's index, which get and set use.
        group->addButton(radio, i);
        rowLayout->addWidget(radio);
    }
    layout_->addRow(row);
    loads_.push_back([group, get] {
        // A value with no radio leaves the check as it was. setChecked does not emit idClicked, so
        // loading writes nothing back.
        if (QAbstractButton* button = group->button(get()))
            button->setChecked(true);
    });
    connect(group, &QButtonGroup::idClicked, this, [this, set](int id) {
        set(id);
        Changed();
    });
    return row;
}

QWidget* TParameterPageForm::AddDate(const QString& caption, TDateTime& field) {
    auto* edit = new TDateEdit(this);
    edit->setObjectName(ObjectName("DateTimePicker"));
    edit->setCalendarPopup(true);
    layout_->addRow(caption, edit);
    // dateChanged also fires when a load sets the date, writing the same date back into the field
    // without calling Changed.
    loads_.push_back([edit, &field] { edit->setDate(ToQDate(field)); });
    // A new date takes effect at the next refresh of the report.
    connect(edit, &QDateEdit::dateChanged, this, [&field](QDate date) { field = FromQDate(date); });
    return edit;
}

QWidget* TParameterPageForm::AddIndexList(const QString& caption, const QStringList& items, int& field,
                                          int offset) {
    auto* combo = NarrowCombo(this);
    combo->setObjectName(ObjectName("ComboBox"));
    combo->addItems(items);
    layout_->addRow(caption, combo);
    // Item i stands for the value i + offset: with offset 1, a stored 3 selects the third item, at
    // index 2.
    loads_.push_back([combo, &field, offset] { combo->setCurrentIndex(field - offset); });
    // activated comes only from the user, not from setCurrentIndex during a load.
    connect(combo, &QComboBox::activated, this, [this, &field, offset](int index) {
        field = index + offset;
        Changed();
    });
    return combo;
}

QWidget* TParameterPageForm::AddTextList(const QString& caption, const QStringList& items,
                                         std::string& field) {
    return AddChoiceList(
        caption, [items] { return items; }, field);
}

QWidget* TParameterPageForm::AddChoiceList(const QString& caption, std::function<QStringList()> items,
                                           std::string& field, std::function<void()> written) {
    auto* combo = NarrowCombo(this);
    combo->setObjectName(ObjectName("ComboBox"));
    layout_->addRow(caption, combo);
    // The items are asked for anew at each load, so the list can follow other fields.
    loads_.push_back([combo, items, &field] {
        combo->clear();
        combo->addItems(items());
        // Items are found ignoring case; a text the list lacks is shown as it is.
        const QString text = ToQString(field);
        int index = combo->findText(text, Qt::MatchFixedString);
        if (index < 0) {
            combo->addItem(text);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    });
    connect(combo, &QComboBox::activated, this, [this, combo, &field, written] {
        // The chosen text is stored as the list shows it, in the list's own case.
        field = ToStdString(combo->currentText());
        Written(written);
    });
    return combo;
}

QWidget* TParameterPageForm::AddValueList(const QString& caption, const QStringList& items,
                                          const std::vector<int>& values, int& field,
                                          std::function<void()> written) {
    auto* combo = NarrowCombo(this);
    combo->setObjectName(ObjectName("ComboBox"));
    combo->addItems(items);
    layout_->addRow(caption, combo);
    loads_.push_back([combo, values, &field] {
        // A stored value missing from values shows the first item, but the field keeps it until
        // the user chooses one. values must have an entry for each item, as the chosen index picks
        // from it.
        const auto found = std::find(values.begin(), values.end(), field);
        combo->setCurrentIndex(found == values.end() ? 0 : static_cast<int>(found - values.begin()));
    });
    connect(combo, &QComboBox::activated, this, [this, values, &field, written](int index) {
        field = values[static_cast<std::size_t>(index)];
        Written(written);
    });
    return combo;
}

QWidget* TParameterPageForm::AddRecentText(const QString& caption, std::string& field,
                                           const std::string& recentStem, TTextRule rule,
                                           std::function<void()> written) {
    auto* combo = NarrowCombo(this);
    combo->setObjectName(ObjectName("ComboBox"));
    combo->setEditable(true);
    // NoInsert keeps typed text out of the drop-down; only committed text enters the recent list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    layout_->addRow(caption, combo);
    // The drop-down offers the stored values, most recent first.
    const auto fillRecent = [combo, recentStem] {
        // The typed text is kept across the clear and refill.
        const QString text = combo->currentText();
        combo->clear();
        const TRecentStringList recent = ReadRecentSetting(recentStem);
        for (const std::string& line : recent.Lines())
            if (!line.empty())
                combo->addItem(ToQString(line));
        combo->setCurrentText(text);
    };
    const auto markAddresses = [combo, rule](const QString& text) {
        // Only address-list fields are checked, both as text is typed and on each load.
        if (rule == TTextRule::AddressList)
            MarkInvalid(combo, !TVisitorParameter::IsValidIPList(ToStdString(text)), "Invalid address list");
    };
    loads_.push_back([combo, &field, fillRecent, markAddresses] {
        fillRecent();
        combo->setCurrentText(ToQString(field));
        markAddresses(combo->currentText());
    });
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, markAddresses);
    const auto commit = [this, combo, &field, recentStem, rule, fillRecent, written] {
        const std::string text = ToStdString(combo->currentText());
        // When both editingFinished and activated fire for one entry, the second finds the field
        // equal and stops; a commit of unchanged text stops here too.
        if (text == field)
            return;
        // A mask is checked only on commit. A bad one leaves the field as it was, marks the combo
        // red, and shows the reason below it.
        if (rule == TTextRule::Masks) {
            const bool valid = IsValidFilter(text);
            MarkInvalid(combo, !valid, "Invalid mask");
            if (!valid) {
                QToolTip::showText(combo->mapToGlobal(QPoint(0, combo->height())), "Invalid mask", combo);
                return;
            }
        }
        field = text;
        // Empty text is stored but not remembered among the recent values.
        if (!text.empty()) {
            AddRecentSetting(recentStem, text);
            fillRecent();
        }
        Written(written);
    };
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, commit);
    connect(combo, &QComboBox::activated, this, commit);
    return combo;
}

QWidget* TParameterPageForm::AddKilobytes(const QString& caption, std::string& field) {
    auto* edit = new QDoubleSpinBox(this);
    // Unlike the other controls, this name is fixed rather than numbered.
    edit->setObjectName("BandwidthEdit");
    edit->setDecimals(3);
    edit->setSuffix(" KB");
    // Three decimals from 0 up to 1e12, typed only, since the arrows are off.
    edit->setRange(0, 1e12);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    layout_->addRow(caption, edit);
    loads_.push_back([edit, &field] { edit->setValue(QString::fromStdString(field).toDouble()); });
    connect(edit, &QDoubleSpinBox::editingFinished, this, [this, edit, &field] {
        // Stored as plainly as typed: "0", "12.5".
        const std::string value = ToStdString(QString::number(edit->value(), 'g', 15));
        // Equal text means no change, so leaving the box untouched does not refresh.
        if (value == field)
            return;
        field = value;
        Changed();
    });
    return edit;
}

QWidget* TParameterPageForm::AddCheck(const QString& caption, bool& field) {
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(ObjectName("CheckBox"));
    layout_->addRow(check);
    loads_.push_back([check, &field] { check->setChecked(field); });
    // clicked comes only from the user, so a load's setChecked writes nothing back.
    connect(check, &QCheckBox::clicked, this, [this, &field](bool checked) {
        field = checked;
        Changed();
    });
    return check;
}

QWidget* TParameterPageForm::AddNumber(const QString& caption, int minimum, int maximum, int& field) {
    auto* spin = new QSpinBox(this);
    spin->setObjectName(ObjectName("SpinEdit"));
    spin->setRange(minimum, maximum);
    layout_->addRow(caption, spin);
    // A step of the arrows counts at once, a typed number when Enter is pressed or the box is left.
    spin->setKeyboardTracking(false);
    // setValue in a load fires valueChanged, which the loading_ check below ignores.
    loads_.push_back([spin, &field] { spin->setValue(field); });
    connect(spin, &QSpinBox::valueChanged, this, [this, &field](int value) {
        // A stored value outside the range is shown clamped but kept until the user changes it.
        if (loading_ || value == field)
            return;
        // With a range of 1 to 100 and 500 stored, the box shows 100 and the field keeps 500 until
        // a new value arrives here.
        field = value;
        Changed();
    });
    return spin;
}

void TParameterPageForm::Load() {
    // loading_ stays set while the load steps run and is cleared before the rules, which then run
    // once for the whole form.
    loading_ = true;
    for (const auto& load : loads_)
        load();
    loading_ = false;
    RunRules();
}

} // namespace qfo
