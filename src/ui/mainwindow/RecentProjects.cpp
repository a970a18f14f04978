/*
 * Keeps a list of project file names, most recent first and capped at nine. The list is stored as
 * values MRU1 to MRU9 under the MRU subkey of the settings key. Load reads the list, and Add and
 * Forget edit it in memory; Save must be called to write it back. Each change rebuilds every
 * attached menu, with numbered entries that call the open callback, and then calls the changed
 * callback.
 */
#include "ui/mainwindow/RecentProjects.h"

#include "model/RegistryCenter.h"
#include "platform/SettingsBackend.h"
#include "ui/widgets/QtText.h"

#include <QMenu>
#include <algorithm>

namespace qfo {
namespace {

constexpr std::size_t MaxRecent = 9;

std::string ListKey(const TRegistryCenter& settings) {
    return settings.GetKey() + "\\MRU";
}

// Numbering starts at 1: EntryName(3) gives "MRU3".
std::string EntryName(std::size_t number) {
    return "MRU" + std::to_string(number);
}

} // namespace

TRecentProjects::TRecentProjects(std::vector<QMenu*> menus, std::function<void(const std::string&)> open,
                                 std::function<void()> changed, QObject* parent)
    : QObject(parent)
    , menus_(std::move(menus))
    , open_(std::move(open))
    , changed_(std::move(changed)) {}

// Missing or empty entries are skipped, so gaps close up: with only MRU1 and MRU3 set, the list
// holds two names. Without a backend the list stays empty, but the menus are still rebuilt.
void TRecentProjects::Load(const TRegistryCenter& settings) {
    names_.clear();
    if (TSettingsBackend* backend = settings.Backend())
        for (std::size_t i = 1; i <= MaxRecent; ++i)
            if (const auto entry = backend->ReadText(ListKey(settings), EntryName(i));
                entry && !entry->empty())
                names_.push_back(*entry);
    RebuildMenus();
}

void TRecentProjects::Save(const TRegistryCenter& settings) const {
    TSettingsBackend* backend = settings.Backend();
    if (!backend)
        return;
    // Slots beyond the list are deleted so entries from a longer earlier list disappear. With
    // three names, MRU1 to MRU3 are written and MRU4 to MRU9 are deleted.
    for (std::size_t i = 1; i <= MaxRecent; ++i) {
        if (i <= names_.size())
            backend->WriteText(ListKey(settings), EntryName(i), names_[i - 1]);
        else
            backend->DeleteValue(ListKey(settings), EntryName(i));
    }
}

void TRecentProjects::Add(const std::string& fileName) {
    // Paths differ by case on this system: only an exact match moves to the top.
    std::erase(names_, fileName);
    names_.insert(names_.begin(), fileName);
    // Adding a tenth distinct name drops the oldest one.
    if (names_.size() > MaxRecent)
        names_.resize(MaxRecent);
    RebuildMenus();
}

void TRecentProjects::Forget(const std::string& fileName) {
    if (fileName.empty())
        names_.clear();
    else
        std::erase(names_, fileName);
    RebuildMenus();
}

// Null menus are skipped, and a menu with no entries is disabled.
void TRecentProjects::RebuildMenus() {
    for (QMenu* menu : menus_) {
        if (!menu)
            continue;
        menu->clear();
        for (std::size_t i = 0; i < names_.size(); ++i) {
            // The name is copied into the slot lambda, so later edits to names_ do not change what
            // an existing entry opens.
            const std::string fileName = names_[i];
            connect(menu->addAction(QString("&%1 %2").arg(i + 1).arg(ToMenuText(fileName))),
                    &QAction::triggered, this, [this, fileName] { open_(fileName); });
        }
        menu->setEnabled(!names_.empty());
    }
    if (changed_)
        changed_();
}

} // namespace qfo
