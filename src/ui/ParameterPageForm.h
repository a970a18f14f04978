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
    QWidget* AddRadios(const QStringList& captions, std::function<int()> get, std::function<void(int)> set);
    QWidget* AddDate(const QString& caption, TDateTime& field);
    // A drop-down list: the field is the item index plus offset.
    QWidget* AddIndexList(const QString& caption, const QStringList& items, int& field, int offset = 0);
    // A drop-down list of texts; a field holding another text shows it as it is.
    QWidget* AddTextList(const QString& caption, const QStringList& items, std::string& field);
    // An edit box with the recent values typed into it.
    QWidget* AddRecentText(const QString& caption, std::string& field, TRecentStringList& recent);
    QWidget* AddCheck(const QString& caption, bool& field);
    QWidget* AddNumber(const QString& caption, int minimum, int maximum, int& field);

    // A row of flat buttons, each with its hint: a click runs the action, shows the fields again and
    // counts as a change.
    struct TButton {
        QString Caption;
        QString Hint;
        std::function<void()> Action;
    };
    QWidget* AddButtons(const std::vector<TButton>& buttons);
    // Runs after every load and every change: controls that depend on others are enabled or not.
    void AddRule(std::function<void()> rule);

    void Load();

private:
    void Changed();
    void RunRules();
    QString ObjectName(const char* kind);

    std::function<void()> changed_;
    QFormLayout* layout_;
    std::vector<std::function<void()>> loads_;
    std::vector<std::function<void()>> rules_;
    bool loading_ = false;
    // Controls are named by kind and number on their page: "ComboBox1", "ComboBox2"...
    std::map<std::string, int> controls_;
};

} // namespace qfo
