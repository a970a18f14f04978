#pragma once

#include "platform/DateTime.h"

#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QFormLayout;

namespace qfo {

class TRecentStringList;

// The controls of one parameter page, each bound to a field of the page object: Load sets the controls
// from the fields, and a change by the user writes the field and calls the change handler.
class TParameterPageForm final : public QWidget {
    Q_OBJECT
public:
    explicit TParameterPageForm(std::function<void()> changed, QWidget* parent = nullptr);

    // A row of radio buttons choosing an index.
    void AddRadios(const QStringList& captions, std::function<int()> get, std::function<void(int)> set);
    void AddDate(const QString& caption, TDateTime& field);
    // A drop-down list: the field is the item index plus offset.
    void AddIndexList(const QString& caption, const QStringList& items, int& field, int offset = 0);
    // A drop-down list of texts; a field holding another text shows it as it is.
    void AddTextList(const QString& caption, const QStringList& items, std::string& field);
    // An edit box with the recent values typed into it.
    void AddRecentText(const QString& caption, std::string& field, TRecentStringList& recent);
    void AddCheck(const QString& caption, bool& field);
    void AddNumber(const QString& caption, int minimum, int maximum, int& field);

    void Load();

private:
    void Changed();
    QString ObjectName(const char* kind);

    std::function<void()> changed_;
    QFormLayout* layout_;
    std::vector<std::function<void()>> loads_;
    bool loading_ = false;
    // Controls are named by kind and number on their page: "ComboBox1", "ComboBox2"...
    std::map<std::string, int> controls_;
};

} // namespace qfo
