#include "ui/services/TerminationSignal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QSocketNotifier>
#include <QWidget>
#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace qfo {
namespace {

int signalPipe[2] = {-1, -1};
// Taken in one step: two signals that arrive together on two threads are still a first and a second.
std::atomic<bool> signalSeen = false;
static_assert(std::atomic<bool>::is_always_lock_free);

// Only async-signal-safe calls here: the main loop does the rest. A second signal means the first was not
// heeded (the program hangs, or the user insists): it ends the program at once.
void WriteSignal(int signal) {
    if (signalSeen.exchange(true)) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

std::function<bool()> terminationHandler;
bool terminationPending = false;

// A modal window waits for an answer the user will not give any more: each is answered "Cancel", topmost
// first, so that the main window can close behind them.
void RejectModalWindows() {
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (modal->isVisible())
            break;
    }
}

// While a request is pending, a modal dialog that opens is cancelled as soon as its loop runs.
class TPendingDialogCanceller final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (terminationPending && event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isModal())
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

bool HeedPendingTermination() {
    if (!terminationPending)
        return false;
    // The handler's own questions (the offer to save) are the user's to answer.
    terminationPending = false;
    terminationPending = !terminationHandler();
    return true;
}

void OnTerminationSignal(QObject& owner, std::function<bool()> handler) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    terminationHandler = std::move(handler);
    QApplication::instance()->installEventFilter(new TPendingDialogCanceller(&owner));
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &owner);
    QObject::connect(notifier, &QSocketNotifier::activated, &owner, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[1], &byte, 1);
        RejectModalWindows();
        terminationPending = true;
        HeedPendingTermination();
    });
    struct sigaction action = {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace qfo
