#pragma once

#include <QDialog>
#include <memory>
#include <set>
#include <string>

namespace Ui {
class OptionsDialog;
}

namespace qfo {

struct TAppServices;
class TRegistryCenter;

// The application settings on five pages. Every editing control names its setting in the dynamic property
// "setting"; loading and saving go by the control's class.
class TOptionsDialog final : public QDialog {
    Q_OBJECT
public:
    enum TPage { GeneralPage, UserInterfacePage, ReportDefaultsPage, NetworkPage, CachePage };

    TOptionsDialog(QWidget* parent, TRegistryCenter& settings, TAppServices& services);
    ~TOptionsDialog() override;

    void ShowPage(int page);
    void LoadControls();
    // Checks the integer fields first; false (nothing saved) when one is out of range. Then sets every value
    // in the store and writes the store, reporting what could not be written.
    bool SaveControls();

    void accept() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Marks the shown page changed.
    void MarkChanged();
    // Changed pages in bold; "Apply" while any changed.
    void ShowChangedPages();
    void UpdateProxyControls();
    void ShowCacheSize();
    void ClearCache();
    void PickColor(QWidget* shape);
    static void SetShapeColor(QWidget* shape, int color);

    std::unique_ptr<Ui::OptionsDialog> ui_;
    TRegistryCenter& settings_;
    TAppServices& services_;
    std::set<int> changedPages_;
    bool loading_ = false;
};

// The options dialog on a page; on "Ok" every control is saved. True when "Ok" closed it.
bool ShowOptions(QWidget* parent, int page, TRegistryCenter& settings, TAppServices& services);

} // namespace qfo
