#pragma once

#include <QApplication>

namespace qfo {

class TCrashReporter;

// The program's application object: an exception that an event handler lets through goes to the crash
// reporter, and the program keeps running.
class TQuarryApplication final : public QApplication {
public:
    TQuarryApplication(int& argc, char** argv);
    // Not owned; without one, such an exception ends the program as it would without this class.
    void SetCrashReporter(TCrashReporter* reporter) { reporter_ = reporter; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    TCrashReporter* reporter_ = nullptr;
};

} // namespace qfo
