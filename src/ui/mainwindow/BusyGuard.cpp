/*
 * Marks the application busy: it sets the caller's flag, shows the wait cursor and disables the
 * given widgets, recording each one's former enabled state. Release restores one widget early, and
 * the destructor restores the rest, the cursor and the flag.
 */
#include "ui/mainwindow/BusyGuard.h"

#include <QApplication>
#include <QWidget>

namespace qfo {

TBusyGuard::TBusyGuard(std::vector<QWidget*> widgets, bool& busyFlag)
    : busy_(busyFlag) {
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QWidget* widget : widgets) {
        // QPointer turns null if the widget is destroyed meanwhile, and null entries are skipped.
        states_.push_back({widget, widget->isEnabled()});
        widget->setEnabled(false);
    }
}

void TBusyGuard::Release(QWidget* widget) {
    for (TState& state : states_)
        if (state.Widget == widget) {
            widget->setEnabled(state.Enabled);
            // Clearing the pointer keeps the destructor from restoring this widget a second time.
            state.Widget = nullptr;
        }
}

TBusyGuard::~TBusyGuard() {
    for (const TState& state : states_)
        if (state.Widget)
            state.Widget->setEnabled(state.Enabled);
    QApplication::restoreOverrideCursor();
    busy_ = false;
}

} // namespace qfo
