#include "qfo_screens_dialogs.h"

#include "model/BookmarkList.h"
#include "model/QFOFile.h"
#include "model/RecentStringList.h"
#include "model/RegistryCenter.h"
#include "reports/Goals.h"
#include "reports/ParamList.h"
#include "ui/AppServices.h"
#include "ui/BookmarkEditorDialog.h"
#include "ui/DataFileEditorDialog.h"
#include "ui/FileTypePickerDialog.h"
#include "ui/FilterEditorDialog.h"
#include "ui/GoalEditorDialog.h"
#include "ui/LogLocationDialog.h"
#include "ui/OptionsDialog.h"
#include "ui/ProjectPropertiesDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <iostream>

namespace qfo {
namespace {

int Picture(QDialog& dialog, const std::filesystem::path& file) {
    dialog.show();
    QApplication::processEvents();
    const bool saved = dialog.grab().save(QString::fromStdString(file.string()));
    if (!saved)
        std::cerr << "cannot write " << file << "\n";
    return saved ? 1 : 0;
}

} // namespace

int WriteDialogPictures(const std::filesystem::path& out, TAppServices& services) {
    int written = 0;
    {
        TProjectPropertiesDialog dialog(nullptr, CurrentProject, GetRegistryCenter(), services, {});
        auto* tabs = dialog.findChild<QTabWidget*>("PageControl1");
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            written += Picture(dialog, out / ("dialog-project-" + std::to_string(tab + 1) + ".png"));
        }
    }
    if (CurrentProject.GetLocationCount() > 0) {
        TRecentStringList folders(20);
        TLogLocationDialog dialog(nullptr, CurrentProject.GetLocation(0), folders, services);
        auto* type = dialog.findChild<QComboBox*>("TypeCB");
        for (int page = 0; page < type->count(); ++page) {
            type->setCurrentIndex(page);
            written += Picture(dialog, out / ("dialog-location-" + std::to_string(page + 1) + ".png"));
        }
    }
    {
        TFilterEditorDialog dialog(nullptr, "*.html; *.php; -*.gif; -*.png; -*.css", services.Prompter);
        written += Picture(dialog, out / "dialog-filter-editor.png");
    }
    {
        TFileTypePickerDialog dialog(nullptr, "-*.gif; -*.css; *.html");
        written += Picture(dialog, out / "dialog-file-types.png");
    }
    {
        TOptionsDialog dialog(nullptr, GetRegistryCenter(), services);
        for (int page = TOptionsDialog::GeneralPage; page <= TOptionsDialog::CachePage; ++page) {
            dialog.ShowPage(page);
            written += Picture(dialog, out / ("dialog-options-" + std::to_string(page + 1) + ".png"));
        }
    }
    for (const TDataFileUse& use : DataFileUses()) {
        TDataFileEditorDialog dialog(nullptr, use, use.FileName(), services);
        dialog.LoadFile();
        std::string name(use.Caption);
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        written += Picture(dialog, out / ("dialog-data-" + name + ".png"));
    }
    {
        TGoalList goals;
        TParamList definition;
        definition.SetValue("VISITEDFILE", "/checkout/done.html");
        definition.SetValue("METHOD", "POST");
        goals.Add(std::make_unique<TGoalItem>("Bought", definition.Text()));
        goals.Add(std::make_unique<TGoalItem>("Signed up", std::string()));
        TGoalEditorDialog dialog(nullptr, goals, services);
        dialog.FillGoals();
        written += Picture(dialog, out / "dialog-goals.png");
    }
    {
        TBookmarkItem bookmark("Pages of last week", "REPORTTYPE=Files", 0);
        TBookmarkEditorDialog dialog(nullptr, bookmark, services);
        written += Picture(dialog, out / "dialog-bookmark.png");
    }
    return written;
}

} // namespace qfo
