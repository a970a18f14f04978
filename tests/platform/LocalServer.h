#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qfo::test {

// A server process of a test, on 127.0.0.1; stopped (by its process id) when the object goes.
class TLocalServer {
public:
    // Starts a program that prints its port as the first line of its output.
    static TLocalServer Printing(const std::vector<std::string>& argv);
    // Starts a program that listens on a port chosen beforehand, and waits until it accepts connections.
    static TLocalServer Listening(const std::vector<std::string>& argv, int port);

    TLocalServer(TLocalServer&& other) noexcept;
    TLocalServer& operator=(TLocalServer&&) = delete;
    ~TLocalServer();

    int Port() const { return port; }

private:
    TLocalServer(pid_t pid, int port)
        : pid(pid)
        , port(port) {}
    pid_t pid = -1;
    int port = 0;
};

// A loopback port that was free a moment ago.
int FreeLoopbackPort();

// Runs a program to its end (at most `limit`); true when it exits with 0.
bool RunProgram(const std::vector<std::string>& argv, std::chrono::seconds limit = std::chrono::seconds(30));

// A fresh folder removed with everything in it when the object goes.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

// A throw-away self-signed certificate for 127.0.0.1 with its key.
struct TTestCertificate {
    std::filesystem::path Cert;
    std::filesystem::path Key;
};
TTestCertificate MakeCertificate(const std::filesystem::path& folder, const std::string& stem);

void WriteFile(const std::filesystem::path& path, const std::string& content);
std::string ReadFile(const std::filesystem::path& path);
// The names of the files in a folder and all its sub-folders, relative to it, sorted.
std::vector<std::string> ListFolder(const std::filesystem::path& folder);

std::string ServerScript(const std::string& name);
inline const char* const Python = "/usr/bin/python3";

} // namespace qfo::test
