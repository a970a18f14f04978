/*
 * Caps Qt's global thread pool at one thread for painter fills.
 */
#include "ui/widgets/PainterThreads.h"

#include <QThreadPool>

namespace qfo {

void KeepPainterFillsOnOneThread() {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

} // namespace qfo
