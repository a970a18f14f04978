#include "platform/ThreadPriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qfo {

namespace {

// On Linux a thread's nice value is its own; a thread id addresses it.
id_t CurrentThread() {
    return static_cast<id_t>(::syscall(SYS_gettid));
}

} // namespace

void LowerCurrentThreadPriority() {
    const id_t thread = CurrentThread();
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, nice + 1);
}

void SetCurrentThreadPriority(TThreadPriority priority) {
    const int nice = priority == TThreadPriority::High ? -1 : priority == TThreadPriority::Normal ? 0 : 19;
    ::setpriority(PRIO_PROCESS, CurrentThread(), nice);
}

} // namespace qfo
