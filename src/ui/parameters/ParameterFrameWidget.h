#pragma once

#include "ui/mainwindow/GoalLinks.h"

#include <QColor>
#include <QScrollArea>
#include <functional>
#include <vector>

class QToolButton;

namespace qfo {

class TParameterFrame;
class TParameterPageForm;
class TParameterSubFrame;

// A report's parameter pages as the parameter panel shows them: one collapsible page per page object,
// top to bottom, each under a header that opens and closes it, with a lock and a help button. A change
// writes the page object and asks for a refresh of the report. The "File" page's goal links go through
// goalLinks. The values live in the page objects: a page's controls are built when it first opens (most
// pages of a report never do), or when asked for.
class TParameterFrameWidget final : public QScrollArea {
    Q_OBJECT
public:
    TParameterFrameWidget(TParameterFrame& frame, std::function<void()> refresh, TGoalLinks goalLinks = {},
                          QWidget* parent = nullptr);

    // The page objects were loaded from the report's list: the controls follow, and the pages open that
    // restrict something.
    void LoadFromPages();
    void SetPageOpened(int page, bool opened);
    bool PageOpened(int page) const;
    // The page's body with its controls, built now if it was not yet.
    QWidget* PageBody(int page);
    // The colour around the pages and the fill of their bodies, which the theme chooses.
    void SetPageColors(const QColor& colour, const QColor& fill);
    QColor PageColor() const;
    QColor PageFillColor() const;

signals:
    // A page's controls were built: the theme colours them as it did the pages there when it was applied.
    void PageBuilt(QWidget* body);

private:
    struct TPage {
        TParameterSubFrame* Object = nullptr;
        QToolButton* Header = nullptr;
        QWidget* Body = nullptr; // with the lock and the form, made when first needed
        QToolButton* Lock = nullptr;
        TParameterPageForm* Form = nullptr;
    };
    QToolButton* BuildHeader(TParameterSubFrame& object, int index);
    void BuildBody(TPage& page);
    void LoadPage(TPage& page);
    void SetBodyColors(QWidget& body) const;
    void FollowHeaderWithBody(const TPage& page) const;

    TParameterFrame& frame_;
    std::function<void()> refresh_;
    TGoalLinks goalLinks_;
    std::vector<TPage> pages_;
    QColor fill_;
};

} // namespace qfo
