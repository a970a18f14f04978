/*
 * Builds a form of controls, each bound by reference to a field of a page object, so the page
 * object must outlive the form. Each Add method makes a widget, adds it as a row of the form
 * layout, and does two more things. It stores a loader closure in loads_ that copies the field
 * into the widget. It also connects the widget's user signal to a closure that writes the field
 * back and calls Changed. Load runs every loader with loading_ set, then the rules. While loading_
 * is set, Changed does nothing. Outside loading, Changed runs the rules and then the change
 * handler given to the constructor.
 */
#include "ui/ParameterPageForm.h"

#include "model/RecentStringList.h"
#include "ui/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace qfo {
namespace {

// Combo boxes as narrow as the panel: their texts are cut, not the page.
QComboBox* NarrowCombo(QWidget* parent) {
    // The size hint follows the minimum contents length of 6 characters, not the longest item, so
    // a long item never widens the panel.
    auto* combo = new QComboBox(parent);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(6);
    return combo;
}

// Converts through year, month and day parts, so any time of day in the value is dropped.
QDate ToQDate(TDateTime value) {
    const DateParts parts = DecodeDate(value);
    return QDate(parts.year, parts.month, parts.day);
}

TDateTime FromQDate(QDate date) {
    TDateTime value = 0;
    TryEncodeDate(date.year(), date.month(), date.day(), value);
    return value;
}

} // namespace

// The changed handler may be empty; Changed checks it before calling it.
TParameterPageForm::TParameterPageForm(std::function<void()> changed, QWidget* parent)
    : QWidget(parent)
    , changed_(std::move(changed))
    , layout_(new QFormLayout(this)) {
    layout_->setContentsMargins(6, 4, 6, 6);
    // Fields stretch to the panel's width instead of keeping their size hints.
    layout_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

QString TParameterPageForm::ObjectName(const char* kind) {
    // controls_[kind] starts at 0 for a new kind, and the pre-increment makes the first control of
    // a kind number 1. For example, two calls with "ComboBox" give "ComboBox1" and then
    // "ComboBox2".
    return QString("%1%2").arg(kind).arg(++controls_[kind]);
}

void TParameterPageForm::Changed() {
    if (loading_)
        return;
    // Rules run before the handler, so the handler sees the enabled states that match the new
    // field values.
    RunRules();
    if (changed_)
        changed_();
}

void TParameterPageForm::RunRules() {
    // Rules run in the order they were added.
    for (const auto& rule : rules_)
        rule();
}

void TParameterPageForm::AddRule(std::function<void()> rule) {
    rules_.push_back(std::move(rule));
}

QWidget* TParameterPageForm::AddButtons(const std::vector<TButton>& buttons) {
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch comes before the buttons, so the buttons sit at the right end of the row.
    rowLayout->addStretch(1);
    for (const TButton& button : buttons) {
        auto* tool = new QToolButton(row);
        tool->setObjectName(ObjectName("SpeedButton"));
        tool->setText(button.Caption);
        tool->setToolTip(button.Hint);
        tool->setAutoRaise(true);
        rowLayout->addWidget(tool);
        // The action is copied into the closure, so the caller's vector of buttons may be a
        // temporary.
        connect(tool, &QToolButton::clicked, this, [this, action = button.Action] {
            action();
            // The action may have changed fields directly, so Load shows them again before the
            // change is reported.
            Load();
            Changed();
        });
    }
    layout_->addRow(row);
    return row;
}

QWidget* TParameterPageForm::AddRadios(const QStringList& captions, std::function<int()> get,
                                       std::function<void(int)> set) {
    auto* row = new QWidget(this);
    // One above the other: the panel is narrow.
    auto* rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(row);
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], row);
        radio->setObjectName(ObjectName("RadioButton"));
        // Each button's id is its caption index, and that id is what get returns and set receives.
        group->addButton(radio, i);
        rowLayout->addWidget(radio);
    }
    layout_->addRow(row);
    loads_.push_back([group, get] {
        // When get returns an index with no button, group->button gives null and the current check
        // is left as it is.
        if (QAbstractButton* button = group->button(get()))
            button->setChecked(true);
    });
    // idClicked fires only on a user click, not when Load checks a button.
    connect(group, &QButtonGroup::idClicked, this, [this, set](int id) {
        set(id);
        Changed();
    });
    return row;
}

QWidget* TParameterPageForm::AddDate(const QString& caption, TDateTime& field) {
    auto* edit = new QDateEdit(this);
    edit->setObjectName(ObjectName("DateTimePicker"));
    edit->setCalendarPopup(true);
    layout_->addRow(caption, edit);
    // setDate also emits dateChanged, so a load writes the field back through FromQDate. That
    // round trip drops any time part of the field.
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
    // The combo index is field minus offset. For example, with offset 1 a field of 24 selects
    // index 23, and choosing index 0 stores 1.
    loads_.push_back([combo, &field, offset] { combo->setCurrentIndex(field - offset); });
    // activated fires only on a user choice, not when Load sets the index.
    connect(combo, &QComboBox::activated, this, [this, &field, offset](int index) {
        field = index + offset;
        Changed();
    });
    return combo;
}

QWidget* TParameterPageForm::AddTextList(const QString& caption, const QStringList& items,
                                         std::string& field) {
    auto* combo = NarrowCombo(this);
    combo->setObjectName(ObjectName("ComboBox"));
    combo->addItems(items);
    layout_->addRow(caption, combo);
    loads_.push_back([combo, &field] {
        const QString text = ToQString(field);
        // A field text missing from the items is appended once. findText finds it on later loads,
        // so it is not added again.
        if (combo->findText(text) < 0)
            combo->addItem(text);
        combo->setCurrentText(text);
    });
    connect(combo, &QComboBox::activated, this, [this, combo, &field] {
        field = ToStdString(combo->currentText());
        Changed();
    });
    return combo;
}

QWidget* TParameterPageForm::AddRecentText(const QString& caption, std::string& field,
                                           TRecentStringList& recent) {
    auto* combo = NarrowCombo(this);
    combo->setObjectName(ObjectName("ComboBox"));
    combo->setEditable(true);
    // NoInsert keeps typed text out of the list; the list holds only the recent entries.
    combo->setInsertPolicy(QComboBox::NoInsert);
    layout_->addRow(caption, combo);
    // clear() would also empty the edit text, so the current text is saved first and put back
    // after the refill.
    const auto fillRecent = [combo, &recent] {
        const QString text = combo->currentText();
        combo->clear();
        for (const std::string& line : recent.Lines())
            combo->addItem(ToQString(line));
        combo->setCurrentText(text);
    };
    loads_.push_back([combo, &field, fillRecent] {
        fillRecent();
        combo->setCurrentText(ToQString(field));
    });
    // Both editingFinished and activated can fire for one entry. The equality check makes the
    // second call return without doing anything.
    const auto commit = [this, combo, &field, &recent, fillRecent] {
        const std::string text = ToStdString(combo->currentText());
        if (text == field)
            return;
        field = text;
        // An empty text still clears the field and counts as a change, but it is not added to the
        // recent list.
        if (!text.empty()) {
            recent.AddRecent(text);
            fillRecent();
        }
        Changed();
    };
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, commit);
    connect(combo, &QComboBox::activated, this, commit);
    return combo;
}

QWidget* TParameterPageForm::AddCheck(const QString& caption, bool& field) {
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(ObjectName("CheckBox"));
    layout_->addRow(check);
    loads_.push_back([check, &field] { check->setChecked(field); });
    connect(check, &QCheckBox::clicked, this, [this, &field](bool checked) {
        field = checked;
        Changed();
    });
    return check;
}

QWidget* TParameterPageForm::AddNumber(const QString& caption, int minimum, int maximum, int& field) {
    auto* spin = new QSpinBox(this);
    spin->setObjectName(ObjectName("SpinEdit"));
    // A field outside the range shows clamped by the spin box, while the field itself keeps its
    // value until the user edits it.
    spin->setRange(minimum, maximum);
    layout_->addRow(caption, spin);
    loads_.push_back([spin, &field] { spin->setValue(field); });
    // editingFinished fires on Enter or when the box loses focus, even with no edit, so the value
    // is compared with the field first.
    connect(spin, &QSpinBox::editingFinished, this, [this, spin, &field] {
        if (spin->value() == field)
            return;
        field = spin->value();
        Changed();
    });
    return spin;
}

void TParameterPageForm::Load() {
    // Loaders run in the order the controls were added.
    loading_ = true;
    for (const auto& load : loads_)
        load();
    loading_ = false;
    // Rules run once after all fields are loaded, so every control's enabled state matches the
    // loaded values.
    RunRules();
}

} // namespace qfo
