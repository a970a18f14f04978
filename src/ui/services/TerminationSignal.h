#pragma once

#include <functional>

class QObject;

namespace qfo {

// Runs the handler on the main thread when the process is asked to end (SIGTERM, SIGINT, SIGHUP), as a
// desktop session does at logout: the window then closes the way the user closes it.
void OnTerminationSignal(QObject& owner, std::function<void()> handler);

} // namespace qfo
