#include <cstdio>

// The main window is not built yet: the program says so instead of pretending to run.
int main() {
    std::puts("Quarry Fen Orbit 0.1: the main window is not built yet.\n"
              "The model, log parsing and loading are built and tested; run the tests with scripts/test.sh.");
    return 0;
}
