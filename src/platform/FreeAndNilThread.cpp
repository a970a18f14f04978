#include "platform/FreeAndNilThread.h"

#include "platform/SerialQueue.h"

namespace qfo {
namespace {

void FreeQuietly(void* object, detail::TDestroy destroy) noexcept {
    try {
        destroy(object);
    } catch (...) {
        // A failing destructor must not end the program; the memory is given up.
    }
}

TSerialQueue& Freer() {
    static TSerialQueue freer;
    return freer;
}

} // namespace

namespace detail {

void QueueForFreeing(void* object, TDestroy destroy) {
    try {
        Freer().Push([object, destroy] { FreeQuietly(object, destroy); });
    } catch (...) {
        FreeQuietly(object, destroy);
    }
}

} // namespace detail

void WaitForBackgroundFreeing() {
    Freer().Wait();
}

} // namespace qfo
