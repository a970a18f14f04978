#pragma once

#include <QPointer>
#include <vector>

class QWidget;

namespace qfo {

// Holds off every command while long work runs: the wait cursor shows, and the given widgets (the window's
// actions' owner, the tree, the tabs) are disabled and get their former state back when the guard ends.
// The status bar stays live, so Stop and Priority keep working.
class TBusyGuard {
public:
    TBusyGuard(std::vector<QWidget*> widgets, bool& busyFlag);
    ~TBusyGuard();
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

    // Gives one held widget its former state back now, before the others.
    void Release(QWidget* widget);

private:
    struct TState {
        QPointer<QWidget> Widget;
        bool Enabled;
    };
    std::vector<TState> states_;
    bool& busy_;
};

} // namespace qfo
