/*
 * Turns a wildcard filter into a check list and back again. The six usual exclusion types always
 * come first. Each filter entry then checks the usual item whose mask equals it, or is appended as
 * a checked item of its own. FilterText reads back the masks of the checked items, and
 * PickFileTypes writes them into the caller's filter only on Ok.
 */
#include "ui/dialogs/FileTypePickerDialog.h"

#include "model/Wildcards.h"
#include "ui/widgets/QtText.h"
#include "ui_FileTypePickerDialog.h"

namespace qfo {
namespace {

// Each item's mask is its text before the first blank; the part in brackets is only a label.
constexpr const char* UsualTypes[] = {"-*.css (Stylesheets)", "-*.js (JavaScript files)",
                                      "-*.ico (Icons)",       "-*.jpg (Jpeg images)",
                                      "-*.png (PNG images)",  "-*.gif (GIF images)"};
// An empty filter starts with the stylesheet, script and icon items checked.
constexpr int CheckedWhenEmpty = 3;

// An item's mask: its text up to the first blank.
std::string MaskOf(const QListWidgetItem* item) {
    const std::string text = ToStdString(item->text());
    // When there is no blank, find gives npos and the whole text is the mask, so an added item
    // "-*.txt" has the mask "-*.txt".
    return text.substr(0, text.find(' '));
}

QListWidgetItem* AddItem(QListWidget* list, const QString& text, bool checked) {
    auto* item = new QListWidgetItem(text, list);
    // Gives the item a check box.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

TFileTypePickerDialog::TFileTypePickerDialog(QWidget* parent, const std::string& filter)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::FileTypePickerDialog>()) {
    ui_->setupUi(this);
    const std::vector<std::string_view> entries = SplitWildcardFilter(filter);
    for (int i = 0; i < static_cast<int>(std::size(UsualTypes)); ++i)
        AddItem(ui_->TypesList, UsualTypes[i], entries.empty() && i < CheckedWhenEmpty);
    for (const std::string_view entry : entries) {
        bool found = false;
        for (int row = 0; row < ui_->TypesList->count() && !found; ++row)
            if (QListWidgetItem* item = ui_->TypesList->item(row); MaskOf(item) == entry) {
                item->setCheckState(Qt::Checked);
                found = true;
            }
        if (!found)
            AddItem(ui_->TypesList, ToQString(entry), true);
    }
    connect(ui_->OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TFileTypePickerDialog::~TFileTypePickerDialog() = default;

std::string TFileTypePickerDialog::FilterText() const {
    std::string text;
    for (int row = 0; row < ui_->TypesList->count(); ++row) {
        const QListWidgetItem* item = ui_->TypesList->item(row);
        if (item->checkState() != Qt::Checked)
            continue;
        if (!text.empty())
            text += "; ";
        // For example, with the stylesheet and PNG items checked the result is "-*.css; -*.png".
        text += MaskOf(item);
    }
    return text;
}

bool PickFileTypes(QWidget* parent, std::string& filter) {
    TFileTypePickerDialog dialog(parent, filter);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    filter = dialog.FilterText();
    return true;
}

} // namespace qfo
