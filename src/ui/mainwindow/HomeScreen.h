#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QVBoxLayout;

namespace qfo {

// The home screen's commands, as the main window carries them out.
enum THomeCommand {
    HomeSample = 1,
    HomeDemos = 2,
    HomeManual = 3,
    HomeOpen = 4,
    HomeNew = 5,
    HomeIntroduction = 6,
    HomeOpenRecent = 10,
    HomeOpenForEditing = 11,
    HomeSkipDownload = 12,
};

// What the home screen asks of the main window.
struct THomeScreenHost {
    std::function<void(int command, const std::string& fileName)> Command;
    std::function<bool(const std::string& question)> AskYesNo;
    // Removes one recent project, or all of them with an empty name; the host then fills the list anew.
    std::function<void(const std::string& fileName)> RemoveRecent;
};

// Fills the report area while no report is on show: the recent projects and links to open or create a
// project, load the sample and read the introduction, the demos and the manual.
class THomeScreen final : public QWidget {
    Q_OBJECT
public:
    THomeScreen(THomeScreenHost host, QWidget* parent);

    // Rebuilds the recent list: numbered entries in list order, then the Shift hint unless the open choices
    // show anyway.
    void FillRecent(const std::vector<std::string>& recent, bool showOpenTasks);
    // The recent row's height: its entries' heights with their margins, plus 10.
    int RecentHeight() const;
    // The entry menu of the recent entry at the index, as a right click shows it.
    QMenu* RecentMenu(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* AddLink(const QString& caption, const QString& hint, int command, int row);
    void RunLabel(const QLabel* label, int command);

    THomeScreenHost host_;
    QWidget* recentPanel_ = nullptr;
    QVBoxLayout* recentLayout_ = nullptr;
    std::vector<QLabel*> recentLabels_;
    QMenu* recentMenu_ = nullptr;
    QLabel* menuLabel_ = nullptr;
};

} // namespace qfo
