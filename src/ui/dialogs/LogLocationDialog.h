#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QComboBox;

namespace Ui {
class LogLocationDialog;
}

namespace qfo {

struct TAppServices;
class TLocation;
class TRecentStringList;

// One log location of the project: local files, an FTP(S) folder or an HTTP(S) address, and a path prefix.
class TLogLocationDialog final : public QDialog {
    Q_OBJECT
public:
    // recentFolders: the project dialog's recent folders, of which the first five are offered.
    TLogLocationDialog(QWidget* parent, const TLocation& location, const TRecentStringList& recentFolders,
                       TAppServices& services);
    ~TLogLocationDialog() override;

    // Writes the fields into the location; several local files add a location each to its project.
    void Apply(TLocation& location);
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The reason the fields cannot be stored, empty when they can.
    std::string Problem() const;
    void BrowseFiles();
    void BrowseFolder(QComboBox* combo);

    std::unique_ptr<Ui::LogLocationDialog> ui_;
    TAppServices& services_;
};

// The location editor on a location of the project; true when "Ok" closed it (the location then written).
bool EditLocation(QWidget* parent, TLocation& location, const TRecentStringList& recentFolders,
                  TAppServices& services);

} // namespace qfo
