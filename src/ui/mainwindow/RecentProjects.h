#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace qfo {

class TRegistryCenter;

// The projects opened last, most recent first, at most 9: kept in the settings and shown in the menus that
// open them.
class TRecentProjects final : public QObject {
public:
    // open: a menu entry was chosen; changed: the list changed (the home screen shows it too).
    TRecentProjects(std::vector<QMenu*> menus, std::function<void(const std::string&)> open,
                    std::function<void()> changed, QObject* parent);

    void Load(const TRegistryCenter& settings);
    void Save(const TRegistryCenter& settings) const;
    // Puts the project at the top.
    void Add(const std::string& fileName);
    // Forgets one project, or every one for an empty name.
    void Forget(const std::string& fileName);
    const std::vector<std::string>& Names() const { return names_; }

private:
    void RebuildMenus();

    std::vector<QMenu*> menus_;
    std::function<void(const std::string&)> open_;
    std::function<void()> changed_;
    std::vector<std::string> names_;
};

} // namespace qfo
