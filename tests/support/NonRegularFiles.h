#pragma once

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace qfo::test {

// Files that are not regular files, made in a test's folder: FIFOs and a bound socket.
class TNonRegularFiles {
public:
    ~TNonRegularFiles() {
        for (const int handle : sockets_) {
            ::close(handle);
        }
    }

    std::string Fifo(const std::filesystem::path& path) {
        if (::mkfifo(path.c_str(), 0600) != 0) {
            throw std::runtime_error("mkfifo " + path.string());
        }
        fifos_.push_back(path);
        return path;
    }

    std::string Socket(const std::filesystem::path& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.string().size() >= sizeof address.sun_path) {
            throw std::runtime_error("socket path too long: " + path.string());
        }
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (handle < 0 || ::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("socket " + path.string());
        }
        sockets_.push_back(handle);
        return path;
    }

    // Runs work on a thread and waits for it at most `limit`. When it is still running then (blocked
    // opening a FIFO), opens every FIFO for writing and closes it again, which lets such a reader go on, and
    // returns false.
    bool FinishesWithin(std::chrono::seconds limit, const std::function<void()>& work) const {
        std::future<void> done = std::async(std::launch::async, work);
        if (done.wait_for(limit) == std::future_status::ready) {
            done.get();
            return true;
        }
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            for (const std::filesystem::path& fifo : fifos_) {
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    ::close(writer);
                }
            }
        }
        done.get();
        return false;
    }

private:
    std::vector<std::filesystem::path> fifos_;
    std::vector<int> sockets_;
};

} // namespace qfo::test
