#pragma once

#include <memory>

namespace qfo {

// Large objects that fall out of use are freed in the background by the shared task pool, after its other
// work, so the main thread does not wait for millions of small releases. Hand-overs are freed in order; an
// error raised while freeing is ignored. What is still queued when the program ends is freed then.

namespace detail {
using TDestroy = void (*)(void*);
// Queues the object; frees it at once when it cannot be queued.
void QueueForFreeing(void* object, TDestroy destroy);
} // namespace detail

// Clears the caller's variable and frees the object in the background. Nothing else may refer to it.
template <class T>
void FreeAndNilInThread(std::unique_ptr<T>& object) {
    if (!object)
        return;
    T* handedOver = object.release();
    detail::QueueForFreeing(handedOver, [](void* pointer) { delete static_cast<T*>(pointer); });
}

// Returns once every object handed over so far is freed.
void WaitForBackgroundFreeing();

} // namespace qfo
