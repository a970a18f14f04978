#pragma once

#include "reports/SessionDetails.h"

#include <QFrame>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;

namespace qfo {

class TQuarryModel;
class TSessionItem;
struct TDetailRow;

// The panel above the hits of one session: its values, each linked value opening the sessions that share
// it, the label menu of a linked value and the host menu of the client.
class TSessionDetailsPanel final : public QFrame {
    Q_OBJECT
public:
    struct TActions {
        // A linked value was clicked (or "&View Sessions" chosen on it).
        std::function<void(TDetailLink link)> OpenLink;
        // Opens a web address (only a web page's goes to the browser).
        std::function<void(const std::string& address)> OpenUrl;
        // "&Resolve" and "Manually &Edit Host Name" on the session's client.
        std::function<void(TSessionItem& session)> ResolveHost;
        std::function<void(TSessionItem& session)> EditHost;
    };

    TSessionDetailsPanel(TActions actions, QWidget* parent);

    // Describes the session of the model, or hides the panel without one.
    void Describe(TQuarryModel* model, TSessionItem* session);
    // The values shown.
    const TSessionDetails& Details() const { return details_; }
    TSessionItem* Session() const { return session_; }

    QMenu* LabelPopup() const { return labelPopup_; }
    QMenu* HostPopup() const { return hostPopup_; }

private:
    struct TValue {
        QLabel* Label;
        std::string TSessionDetails::*Field;
        bool Linked;
        TDetailLink Link;
    };

    void BuildLabelPopup();
    void BuildHostPopup();
    QLabel* AddValue(const TDetailRow& row);
    // A value or caption that acts on a click: navy, bold, underlined under the pointer.
    void ShowAsLink(QLabel& label);
    const TValue* ValueOf(const QObject* label) const;
    // The label menu of a linked value, at the pointer.
    void OpenLabelPopup(const TValue& value, QPoint globalPosition);
    // The text "&Info on the Web" searches for: a region and a city with their country.
    std::string WebSearchText(const TValue& value) const;
    // The spider's picture and "Spider", shown for a robot's session.
    QWidget* SpiderMark();
    void ShowRobotMark(bool robot);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TActions actions_;
    TQuarryModel* model_ = nullptr;
    TSessionItem* session_ = nullptr;
    TSessionDetails details_;
    std::vector<TValue> values_;
    QLabel* hostCaption_ = nullptr;
    QPushButton* whois_ = nullptr;
    QWidget* spiderMark_ = nullptr;
    QMenu* labelPopup_ = nullptr;
    QMenu* hostPopup_ = nullptr;
    // The linked value the label menu was opened on.
    const TValue* menuValue_ = nullptr;
};

} // namespace qfo
