#pragma once

#include <QApplication>

namespace qfo::test {

// The one application object of the test runner.
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "qfo-tests-ui";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

} // namespace qfo::test
