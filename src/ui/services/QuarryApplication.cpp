/*
 * Wraps event delivery so that an exception escaping a handler reaches the crash reporter instead
 * of ending the event loop.
 */
#include "ui/services/QuarryApplication.h"

#include "ui/services/CrashReporter.h"

namespace qfo {

TQuarryApplication::TQuarryApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool TQuarryApplication::notify(QObject* receiver, QEvent* event) {
    if (!reporter_)
        return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reporter_->HandleCurrentException(activeWindow());
        // After the report, the event counts as not handled.
        return false;
    }
}

} // namespace qfo
