#pragma once

#include "platform/DateTime.h"

#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QFormLayout;

namespace qfo {

// The controls of one parameter page, each bound to a field of the page object: Load sets the controls
// from the fields, and a change by the user writes the field and calls the change handler.
class TParameterPageForm final : public QWidget {
    Q_OBJECT
public:
    explicit TParameterPageForm(std::function<void()> changed, QWidget* parent = nullptr);

    // A row of radio buttons choosing an index, framed under the title when there is one.
    QWidget* AddRadios(const QStringList& captions, std::function<int()> get, std::function<void(int)> set,
                       const QString& title = {});
    QWidget* AddDate(const QString& caption, TDateTime& field);
    // A drop-down list: the field is the item index plus offset.
    QWidget* AddIndexList(const QString& caption, const QStringList& items, int& field, int offset = 0);
    // A drop-down list of texts; a field holding another text shows it as it is.
    QWidget* AddTextList(const QString& caption, const QStringList& items, std::string& field);
    // The same with items asked for at every load; written runs after a choice is written to the field,
    // before the controls show the fields again.
    QWidget* AddChoiceList(const QString& caption, std::function<QStringList()> items, std::string& field,
                           std::function<void()> written = {});
    // A drop-down list whose items stand for the values: a field holding none of them shows the first.
    // written runs after a choice is written to the field, before the controls show the fields again.
    QWidget* AddValueList(const QString& caption, const QStringList& items, const std::vector<int>& values,
                          int& field, std::function<void()> written = {});
    // What a typed text must be: anything, a wildcard filter (a malformed mask is refused with "Invalid
    // mask" and never written), or an address list (shown red while invalid; the page skips it then).
    enum class TTextRule { Any, Masks, AddressList };
    // An edit box with the recent values typed into it, kept in the settings as recentStem1 to recentStem20.
    // written runs after the user's text is written to the field, before the controls show the fields again.
    QWidget* AddRecentText(const QString& caption, std::string& field, const std::string& recentStem,
                           TTextRule rule = TTextRule::Any, std::function<void()> written = {});
    // A number with three decimals in KB, kept as its text.
    QWidget* AddKilobytes(const QString& caption, std::string& field);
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
    // A column of link labels, underlined while the pointer is over them; a click runs the action with the
    // link (to place a popup under it).
    struct TLink {
        const char* Name;
        QString Caption;
        std::function<void(QWidget* link)> Action;
    };
    QWidget* AddLinks(const std::vector<TLink>& links);
    // Runs after every load and every change: controls that depend on others are enabled or not.
    void AddRule(std::function<void()> rule);

    void Load();
    // The fields were changed from outside the controls: the controls show them and the change counts.
    void ShowChanged();

private:
    void Changed();
    // A choice was written to its field: written runs, the controls follow, the change counts.
    void Written(const std::function<void()>& written);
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
