#pragma once

#include <utility>

namespace qfo {

// Runs `undo` when the scope ends, however it ends. `undo` must not throw.
template <typename F>
class TOnExit {
public:
    explicit TOnExit(F undo)
        : undo_(std::move(undo)) {}
    ~TOnExit() { undo_(); }
    TOnExit(const TOnExit&) = delete;
    TOnExit& operator=(const TOnExit&) = delete;

private:
    F undo_;
};

} // namespace qfo
