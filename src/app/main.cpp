#include <cstdio>

// The main window is not built yet: the program says so, and names what can be run today.
int main() {
    std::puts("Quarry Fen Orbit 0.1: the main window is not built yet.\n"
              "Logs load into the model today through the load driver, which prints the totals:\n"
              "    build/bin/qfo-load LOG... | PROJECT.qfo\n"
              "for example on the sample logs: build/bin/qfo-load data/Example/vara_log.zip\n"
              "Run the tests with: bash scripts/test.sh");
    return 0;
}
