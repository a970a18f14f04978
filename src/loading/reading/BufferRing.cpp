#include "loading/reading/BufferRing.h"

#include "platform/FreeMemory.h"

namespace qfo {

TSingleBuffer* TBufferRing::AcquireBufferToFill() {
    std::unique_lock lock(lock_);
    for (;;) {
        if (terminated_) {
            return nullptr;
        }
        const int next = (producerSlot_ + 1) % Count;
        const bool consumerStarted = consumerSlot_ != -1;
        if (next != consumerSlot_ && next != previousConsumerSlot_ &&
            (consumerStarted || next != Count - 1)) {
            producerSlot_ = next;
            changed_.notify_all();
            return &buffers_[next];
        }
        changed_.wait(lock);
    }
}

void TBufferRing::Finish() {
    std::lock_guard lock(lock_);
    finished_ = true;
    changed_.notify_all();
}

TSingleBuffer* TBufferRing::AcquireFilledBuffer() {
    std::unique_lock lock(lock_);
    for (;;) {
        if (terminated_ || drained_) {
            return nullptr;
        }
        if (finished_ && producerSlot_ == -1) {
            drained_ = true;
            return nullptr;
        }
        const int next = (consumerSlot_ + 1) % Count;
        if (finished_ || (next != producerSlot_ && producerSlot_ != -1)) {
            const int handedBack = previousConsumerSlot_;
            previousConsumerSlot_ = consumerSlot_;
            consumerSlot_ = next;
            drained_ = finished_ && next == producerSlot_;
            changed_.notify_all();
            // Nothing is read into a block once the producer finished: a block handed back then gives its
            // pages back, since the last blocks of a load are parsed at the highest point of its reading.
            if (finished_ && handedBack != -1) {
                const char* const data = buffers_[handedBack].Data.get();
                ReturnPages(data, data + TSingleBuffer::Capacity);
            }
            return &buffers_[next];
        }
        changed_.wait(lock);
    }
}

void TBufferRing::Terminate() {
    std::lock_guard lock(lock_);
    terminated_ = true;
    changed_.notify_all();
}

} // namespace qfo
