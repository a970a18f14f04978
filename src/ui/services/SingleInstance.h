#pragma once

#include <memory>
#include <string>

class QLockFile;

namespace qfo {

// The running program's claim to be the only one of the user: a lock file in the user's runtime folder,
// released when the object ends (or the process dies).
class TSingleInstance {
public:
    // The lock file "quarry-fen-orbit.lock" in the runtime folder (XDG_RUNTIME_DIR, else the temporary
    // folder).
    TSingleInstance();
    explicit TSingleInstance(const std::string& lockFileName);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // False when another running program holds the lock.
    bool Acquired() const { return acquired_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

} // namespace qfo
