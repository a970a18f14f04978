#pragma once

#include "support/TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace qfo::test {

// Sets an environment variable for the life of the object and restores the previous state afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value)
        : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        Apply(value);
    }
    ~ScopedEnvironment() { Apply(old_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    std::string name_;
    std::optional<std::string> old_;
};

// A fresh temporary folder that both data folder operations return for the life of the object.
class ScopedDataFolder : public TTempFolder {
private:
    ScopedEnvironment env_{"QFO_DATA_DIR", Folder()};
};

} // namespace qfo::test
