#pragma once

#include "support/LocalServer.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qfo::test {

struct TPythonResult {
    int ExitCode = -1;
    std::string Output;
};

// Runs a Python script given as text, with its arguments, and returns what it printed and how it ended.
inline TPythonResult RunPython(const std::string& script, const std::vector<std::string>& arguments = {}) {
    TTempFolder folder;
    const std::string outputPath = folder / "output";
    const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<std::string> argv{Python, "-c", script};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const pid_t pid = local_server::Spawn(argv, output);
    ::close(output);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(outputPath)};
}

} // namespace qfo::test
