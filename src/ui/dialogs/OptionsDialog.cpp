#include "ui/dialogs/OptionsDialog.h"

#include "loading/cache/Caching.h"
#include "model/NumberFormat.h"
#include "model/RegistryCenter.h"
#include "platform/DataFolders.h"
#include "ui/services/AppServices.h"
#include "ui/services/Help.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/StoredColor.h"
#include "ui/widgets/TangoIcons.h"
#include "ui_OptionsDialog.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStatusTipEvent>

namespace qfo {
namespace {

struct TPageLook {
    const char* Icon;
    const char* Hint;
};
constexpr TPageLook PageLooks[] = {{"preferences-system", "General options"},
                                   {"video-display", "User interface options"},
                                   {"x-office-presentation", "Report default options"},
                                   {"network-wired", "Network options"},
                                   {"folder", ""}};

std::string SettingOf(const QObject* control) {
    return control->property("setting").toString().toStdString();
}

bool IsShape(const QObject* control) {
    return qobject_cast<const QToolButton*>(control) != nullptr;
}

TCaching CacheOfSettings() {
    return TCaching(GetCacheFolder(), CacheSettingsFromRegistry(), "");
}

} // namespace

TOptionsDialog::TOptionsDialog(QWidget* parent, TRegistryCenter& settings, TAppServices& services)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::OptionsDialog>())
    , settings_(settings)
    , services_(services) {
    ui_->setupUi(this);
    ui_->ReportFontNameCB->addItems(QFontDatabase::families());
    ui_->ProxyPortE->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), ui_->ProxyPortE));
    ui_->ReportFontSizeCB->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), ui_->ReportFontSizeCB));
    ui_->PageList->setMouseTracking(true);
    for (int row = 0; row < ui_->PageList->count(); ++row) {
        QListWidgetItem* item = ui_->PageList->item(row);
        item->setIcon(BundledIcon(PageLooks[row].Icon));
        item->setToolTip(PageLooks[row].Hint);
        item->setStatusTip(PageLooks[row].Hint);
    }
    connect(ui_->PageList, &QListWidget::currentRowChanged, ui_->PageControl,
            &QStackedWidget::setCurrentIndex);
    connect(ui_->OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->ApplyBtn, &QPushButton::clicked, this, &TOptionsDialog::SaveControls);
    connect(ui_->HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(services_, OptionsHelp); });
    connect(ui_->ResolvingHelpLink, &QLabel::linkActivated, this,
            [this] { ShowHelpTopic(services_, CustomResolvingHelp); });
    connect(ui_->ClearCacheBtn, &QPushButton::clicked, this, &TOptionsDialog::ClearCache);

    for (QWidget* control : findChildren<QWidget*>()) {
        if (SettingOf(control).empty())
            continue;
        if (auto* box = qobject_cast<QCheckBox*>(control))
            connect(box, &QCheckBox::toggled, this, &TOptionsDialog::MarkChanged);
        else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            connect(combo, &QComboBox::currentIndexChanged, this, &TOptionsDialog::MarkChanged);
            connect(combo, &QComboBox::editTextChanged, this, &TOptionsDialog::MarkChanged);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textChanged, this, &TOptionsDialog::MarkChanged);
        else if (auto* spin = qobject_cast<QSpinBox*>(control))
            connect(spin, &QSpinBox::valueChanged, this, &TOptionsDialog::MarkChanged);
        else if (auto* shape = qobject_cast<QToolButton*>(control))
            connect(shape, &QToolButton::clicked, this, [this, shape] { PickColor(shape); });
    }
    connect(ui_->UseProxyCB, &QCheckBox::toggled, this, &TOptionsDialog::UpdateProxyControls);
    LoadControls();
    ShowCacheSize();
}

TOptionsDialog::~TOptionsDialog() = default;

void TOptionsDialog::ShowPage(int page) {
    ui_->PageList->setCurrentRow(page);
    ui_->PageControl->setCurrentIndex(page);
}

void TOptionsDialog::SetShapeColor(QWidget* shape, int color) {
    shape->setProperty("color", color);
    shape->setStyleSheet(
        QString("background-color: %1; border: 1px solid gray;").arg(StoredColor(color).name()));
}

void TOptionsDialog::LoadControls() {
    loading_ = true;
    const TKeyValues& values = settings_.Values();
    for (QWidget* control : findChildren<QWidget*>()) {
        const std::string name = SettingOf(control);
        if (name.empty() || !settings_.ValueExists(name))
            continue;
        const TSettingValue value = values.GetValue(name);
        try {
            if (auto* box = qobject_cast<QCheckBox*>(control))
                box->setChecked(VarToBool(value));
            else if (auto* combo = qobject_cast<QComboBox*>(control)) {
                if (combo->isEditable())
                    combo->setEditText(ToQString(VarToStr(value)));
                else
                    combo->setCurrentIndex(VarToInt(value));
            } else if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->setText(ToQString(VarToStr(value)));
            else if (auto* spin = qobject_cast<QSpinBox*>(control))
                spin->setValue(VarToInt(value));
            else if (IsShape(control))
                SetShapeColor(control, VarToInt(value));
        } catch (const std::exception&) {
            // A value of the wrong kind leaves the control as it is.
        }
    }
    loading_ = false;
    UpdateProxyControls();
    changedPages_.clear();
    ShowChangedPages();
}

bool TOptionsDialog::SaveControls() {
    // The integer fields that take free text.
    const QString port = ui_->ProxyPortE->text();
    if (port.toInt() < 1 || port.toInt() > 65535) {
        services_.Prompter.ShowError("The proxy port must be a number from 1 to 65535.");
        ShowPage(NetworkPage);
        ui_->ProxyPortE->setFocus();
        return false;
    }
    const int fontSize = ui_->ReportFontSizeCB->currentText().toInt();
    if (fontSize < 1 || fontSize > 100) {
        services_.Prompter.ShowError("The font size must be a number from 1 to 100.");
        ShowPage(UserInterfacePage);
        ui_->ReportFontSizeCB->setFocus();
        return false;
    }
    TKeyValues& values = settings_.Values();
    for (QWidget* control : findChildren<QWidget*>()) {
        const std::string name = SettingOf(control);
        if (name.empty() || !settings_.ValueExists(name))
            continue;
        TSettingValue value;
        if (auto* box = qobject_cast<QCheckBox*>(control))
            value = box->isChecked();
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            value = combo->isEditable() ? TSettingValue(ToStdString(combo->currentText()))
                                        : TSettingValue(static_cast<std::int32_t>(combo->currentIndex()));
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            value = ToStdString(edit->text());
        else if (auto* spin = qobject_cast<QSpinBox*>(control))
            value = static_cast<std::int32_t>(spin->value());
        else if (IsShape(control))
            value = static_cast<std::int32_t>(control->property("color").toInt());
        else
            continue;
        const TKeyValue& item = *values.FindByName(name);
        try {
            value = VarAsKind(value, KindOf(item.GetDefaultValue()));
        } catch (const std::exception&) {
            continue; // checked above; a value with no form of its kind keeps the stored one
        }
        values.SetValue(name, std::move(value));
    }
    try {
        settings_.SaveValues();
    } catch (const std::exception& error) {
        services_.Prompter.ShowError(error.what());
    }
    changedPages_.clear();
    ShowChangedPages();
    return true;
}

void TOptionsDialog::MarkChanged() {
    if (loading_)
        return;
    changedPages_.insert(ui_->PageControl->currentIndex());
    ShowChangedPages();
}

void TOptionsDialog::ShowChangedPages() {
    for (int row = 0; row < ui_->PageList->count(); ++row) {
        QListWidgetItem* item = ui_->PageList->item(row);
        QFont font = item->font();
        font.setBold(changedPages_.contains(row));
        item->setFont(font);
    }
    ui_->ApplyBtn->setEnabled(!changedPages_.empty());
}

void TOptionsDialog::UpdateProxyControls() {
    const bool on = ui_->UseProxyCB->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(ui_->ProxyServerLabel), static_cast<QWidget*>(ui_->ProxyServerE),
          static_cast<QWidget*>(ui_->ProxyPortLabel), static_cast<QWidget*>(ui_->ProxyPortE),
          static_cast<QWidget*>(ui_->ProxyUsernameLabel), static_cast<QWidget*>(ui_->ProxyUsernameE),
          static_cast<QWidget*>(ui_->ProxyPasswordLabel), static_cast<QWidget*>(ui_->ProxyPasswordE)})
        control->setEnabled(on);
}

void TOptionsDialog::PickColor(QWidget* shape) {
    std::int32_t color = shape->property("color").toInt();
    const std::int32_t old = color;
    if (!services_.Prompter.ChooseColor(color) || color == old)
        return;
    SetShapeColor(shape, color);
    MarkChanged();
}

void TOptionsDialog::ShowCacheSize() {
    ui_->CacheSizeLabel->setText(
        ToQString("Size on disk: " + BytesToStr(static_cast<std::int64_t>(CacheOfSettings().GetSize()))));
}

void TOptionsDialog::ClearCache() {
    if (!services_.Prompter.AskYesNo("Are you sure you want to clear cache?"))
        return;
    CacheOfSettings().Clear();
    ShowCacheSize();
}

bool TOptionsDialog::event(QEvent* event) {
    // The hint of whatever is under the mouse shows below the pages.
    if (event->type() == QEvent::StatusTip) {
        ui_->HintPanel->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TOptionsDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1)
        ShowHelpTopic(services_, OptionsHelp);
    else
        QDialog::keyPressEvent(event);
}

void TOptionsDialog::accept() {
    if (SaveControls())
        QDialog::accept();
}

bool ShowOptions(QWidget* parent, int page, TRegistryCenter& settings, TAppServices& services) {
    TOptionsDialog dialog(parent, settings, services);
    dialog.ShowPage(page);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qfo
