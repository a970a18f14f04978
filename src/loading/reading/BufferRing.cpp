#include "loading/reading/BufferRing.h"

namespace qfo {

TSingleBuffer* TBufferRing::AcquireBufferToFill() {
    std::unique_lock lock(FLock);
    for (;;) {
        if (FTerminated) {
            return nullptr;
        }
        const int next = (FProducerSlot + 1) % Count;
        const bool consumerStarted = FConsumerSlot != -1;
        if (next != FConsumerSlot && next != FPreviousConsumerSlot &&
            (consumerStarted || next != Count - 1)) {
            FProducerSlot = next;
            FChanged.notify_all();
            return &FBuffers[next];
        }
        FChanged.wait(lock);
    }
}

void TBufferRing::Finish() {
    std::lock_guard lock(FLock);
    FFinished = true;
    FChanged.notify_all();
}

TSingleBuffer* TBufferRing::AcquireFilledBuffer() {
    std::unique_lock lock(FLock);
    for (;;) {
        if (FTerminated || FDrained) {
            return nullptr;
        }
        if (FFinished && FProducerSlot == -1) {
            FDrained = true;
            return nullptr;
        }
        const int next = (FConsumerSlot + 1) % Count;
        if (FFinished || (next != FProducerSlot && FProducerSlot != -1)) {
            FPreviousConsumerSlot = FConsumerSlot;
            FConsumerSlot = next;
            FDrained = FFinished && next == FProducerSlot;
            FChanged.notify_all();
            return &FBuffers[next];
        }
        FChanged.wait(lock);
    }
}

void TBufferRing::Terminate() {
    std::lock_guard lock(FLock);
    FTerminated = true;
    FChanged.notify_all();
}

} // namespace qfo
