#pragma once

#include <QApplication>

namespace qfo::test {

// The one application object of the test runner. It lives to the end of the process: taking it apart
// after main() has returned, once the platform plug-in is gone, would crash.
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "qfo-tests-ui";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

} // namespace qfo::test
