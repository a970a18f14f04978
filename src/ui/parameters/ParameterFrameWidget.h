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
// goalLinks.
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
    // The colour around the pages and the fill of their bodies, which the theme chooses.
    void SetPageColors(const QColor& colour, const QColor& fill);
    QColor PageColor() const;
    QColor PageFillColor() const;

private:
    struct TPage {
        TParameterSubFrame* Object = nullptr;
        QToolButton* Header = nullptr;
        QWidget* Body = nullptr;
        QToolButton* Lock = nullptr;
        TParameterPageForm* Form = nullptr;
    };
    TPage BuildPage(TParameterSubFrame& object);

    TParameterFrame& frame_;
    std::function<void()> refresh_;
    TGoalLinks goalLinks_;
    std::vector<TPage> pages_;
    QColor fill_;
};

} // namespace qfo
