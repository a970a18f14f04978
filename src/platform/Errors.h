#pragma once

#include <stdexcept>
#include <string>

namespace qfo {

// The program raises std::runtime_error with a fixed English message for expected failures; these few kinds
// are told apart by callers.

// A sorted-list violation ("Item already exist!", "List already contain not unique elements!").
class EListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A typed getter met an item of another class.
class EInvalidCast : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ends a cancelled operation silently: callers unwind and show nothing.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace qfo
