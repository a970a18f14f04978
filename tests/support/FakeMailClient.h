#pragma once

#include "support/TempFolder.h"
#include "support/TestFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qfo::test {

// An xdg-email first on PATH that writes each of its arguments, NUL-ended, into a file, then runs the given
// shell commands and ends with the given exit code.
class TFakeMailClient {
public:
    explicit TFakeMailClient(int exitCode = 0, const std::string& then = "") {
        const std::filesystem::path script = folder_.Path() / "xdg-email";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '"
                              << (folder_ / "arguments") << "'\n"
                              << then << "\nexit " << exitCode << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    std::vector<std::string> Arguments() const {
        std::vector<std::string> arguments;
        const std::string text = ReadFile(folder_ / "arguments");
        for (std::size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            arguments.push_back(text.substr(start, end - start));
        return arguments;
    }
    bool Ran() const { return std::filesystem::exists(folder_ / "arguments"); }

private:
    TTempFolder folder_;
    ScopedEnvironment path_{"PATH", folder_.Path().string() + ":" + std::getenv("PATH")};
};

} // namespace qfo::test
