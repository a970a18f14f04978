#include "model/ByteCount.h"

#include "model/KeptBeside.h"

namespace qfo {

namespace {

// Counts of 4 GiB and more; kept for the process's life, since counts may still go while static objects are
// taken apart.
TKeptBeside<std::uint64_t>& LargeCounts() {
    static auto* counts = new TKeptBeside<std::uint64_t>;
    return *counts;
}

} // namespace

TByteCount& TByteCount::operator=(std::uint64_t bytes) {
    if (bytes < Large) {
        if (value_ == Large)
            ForgetLarge();
        value_ = static_cast<std::uint32_t>(bytes);
    } else {
        LargeCounts().Put(this, bytes);
        value_ = Large;
    }
    return *this;
}

std::uint64_t TByteCount::LargeValue() const {
    return *LargeCounts().Find(this);
}

void TByteCount::ForgetLarge() {
    LargeCounts().Erase(this);
    value_ = 0;
}

} // namespace qfo
