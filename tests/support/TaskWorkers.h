#pragma once

#include "platform/Tasks.h"

namespace qfo {

// Sets the pool's workers for one test and puts the number before back.
class TWorkers {
public:
    explicit TWorkers(unsigned workers)
        : before_(TaskWorkers()) {
        SetTaskWorkers(workers);
    }
    ~TWorkers() { SetTaskWorkers(before_); }
    TWorkers(const TWorkers&) = delete;
    TWorkers& operator=(const TWorkers&) = delete;

private:
    unsigned before_;
};

} // namespace qfo
