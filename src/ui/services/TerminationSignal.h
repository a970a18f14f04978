#pragma once

#include <functional>

class QObject;

namespace qfo {

// Runs the handler on the main thread when the process is asked to end (SIGTERM, SIGINT, SIGHUP), as a
// desktop session does at logout: open modal windows are cancelled first, then the handler closes the window
// the way the user closes it. A handler that cannot act yet (the program is still starting) returns false:
// the request stays pending, every modal window that opens meanwhile is cancelled, and
// HeedPendingTermination runs the handler again. A second signal ends the process at once.
void OnTerminationSignal(QObject& owner, std::function<bool()> handler);

// Runs the handler of a pending request; false when none is pending.
bool HeedPendingTermination();

} // namespace qfo
