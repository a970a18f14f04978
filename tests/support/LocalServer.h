#pragma once

#include "support/StateWait.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// Declared so that Spawn can give the child this process's current environment, including
// variables a test has changed.
extern char** environ;

namespace qfo::test {

namespace local_server {

using Clock = std::chrono::steady_clock;

// Starts argv[0] as given, with no PATH search, so it must be a path. A stdoutFd of 0 or more
// becomes the child's standard output; otherwise the child shares this process's. Throws when the
// program cannot be started.
inline pid_t Spawn(const std::vector<std::string>& argv, int stdoutFd) {
    std::vector<char*> args;
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    }
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    return pid;
}

// Waits for the process to end until the deadline; true when it ended, with its status.
inline bool WaitUntil(pid_t pid, Clock::time_point deadline, int& status) {
    while (true) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // A failure other than an interrupted call also counts as ended, and status is then not
        // filled in. A deadline already past still makes one check.
        if (done == pid || (done < 0 && errno != EINTR)) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Asks the process to end and gives it five seconds. If it has not ended, kills it and waits five
// seconds more, which reaps it.
inline void Stop(pid_t pid) {
    int status = 0;
    kill(pid, SIGTERM);
    if (!WaitUntil(pid, Clock::now() + std::chrono::seconds(5), status)) {
        kill(pid, SIGKILL);
        WaitUntil(pid, Clock::now() + std::chrono::seconds(5), status);
    }
}

inline bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

} // namespace local_server

// A server process of a test, on 127.0.0.1; stopped (by its process id) when the object goes.
class TLocalServer {
public:
    // Starts a program that prints its port as the first line of its output.
    static TLocalServer Printing(const std::vector<std::string>& argv) {
        using namespace local_server;
        int fds[2];
        if (pipe(fds) != 0) {
            throw std::runtime_error("pipe");
        }
        const pid_t pid = Spawn(argv, fds[1]);
        // The parent's copy of the write end is closed, so read returns 0 and ends the loop once
        // the child closes its output.
        close(fds[1]);
        std::string line;
        const auto deadline = Clock::now() + StateWaitLimit;
        while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
            pollfd poller{fds[0], POLLIN, 0};
            if (poll(&poller, 1, 100) > 0) {
                char buffer[64];
                const ssize_t got = read(fds[0], buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                line.append(buffer, static_cast<std::size_t>(got));
            }
        }
        close(fds[0]);
        // atoi takes the leading digits, so "8080\n" gives 8080. No output, or text that starts
        // without digits, gives 0, which counts as failure.
        const int port = std::atoi(line.c_str());
        if (port <= 0) {
            Stop(pid);
            throw std::runtime_error("server did not start: " + argv.back());
        }
        return TLocalServer(pid, port);
    }

    // Starts a program that listens on a port chosen beforehand, and waits until it accepts connections.
    static TLocalServer Listening(const std::vector<std::string>& argv, int port) {
        using namespace local_server;
        const pid_t pid = Spawn(argv, -1);
        const auto deadline = Clock::now() + StateWaitLimit;
        while (!Accepts(port)) {
            int status = 0;
            // A deadline of now makes one check of whether the server has already exited. A
            // crashed server therefore fails at once instead of at the time limit.
            if (Clock::now() >= deadline || WaitUntil(pid, Clock::now(), status)) {
                Stop(pid);
                throw std::runtime_error("server did not start: " + argv[0]);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return TLocalServer(pid, port);
    }

    // The moved-from object is left with pid -1, so only one destructor stops the process.
    TLocalServer(TLocalServer&& other) noexcept
        : pid(std::exchange(other.pid, -1))
        , port(other.port) {}
    TLocalServer& operator=(TLocalServer&&) = delete;
    ~TLocalServer() {
        if (pid > 0) {
            local_server::Stop(pid);
        }
    }

    int Port() const { return port; }

private:
    TLocalServer(pid_t pid, int port)
        : pid(pid)
        , port(port) {}
    pid_t pid = -1;
    int port = 0;
};

// A loopback port that was free a moment ago.
inline int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 lets the system pick a free port, which getsockname reads back. After the
    // close, another process may take the port before the server binds.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Runs a program to its end (at most `limit`); true when it exits with 0.
inline bool RunProgram(const std::vector<std::string>& argv, std::chrono::seconds limit = StateWaitLimit) {
    using namespace local_server;
    const pid_t pid = Spawn(argv, -1);
    int status = 0;
    if (!WaitUntil(pid, Clock::now() + limit, status)) {
        Stop(pid);
        return false;
    }
    // True only for a normal exit with code 0. A process ended by a signal gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A throw-away self-signed certificate for 127.0.0.1 with its key.
struct TTestCertificate {
    std::filesystem::path Cert;
    std::filesystem::path Key;
};

inline TTestCertificate MakeCertificate(const std::filesystem::path& folder, const std::string& stem) {
    TTestCertificate made{folder / (stem + ".pem"), folder / (stem + ".key")};
    const bool ok = RunProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", made.Key.string(),
                                "-out", made.Cert.string(), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                "subjectAltName=IP:127.0.0.1"});
    if (!ok) {
        throw std::runtime_error("openssl could not make a certificate");
    }
    return made;
}

// The names of the files in a folder and all its sub-folders, relative to it, sorted.
inline std::vector<std::string> ListFolder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // Folders are listed as well as files. Because an error code is passed, a missing folder gives
    // an empty list instead of an exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The path of one of the test servers' scripts.
inline std::string ServerScript(const std::string& name) {
    // The servers folder sits beside the folder that QFO_TEST_FIXTURES names.
    return (std::filesystem::path(QFO_TEST_FIXTURES).parent_path() / "servers" / name).string();
}

// A full path, because Spawn does not search PATH.
inline const char* const Python = "/usr/bin/python3";

} // namespace qfo::test
