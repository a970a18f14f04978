#pragma once

#include <cstdint>

namespace qfo {

// A count of bytes in 32 bits: a session carries one (the bytes its hits sent), and few sessions reach
// 4 GiB. A count that needs more is kept beside it (KeptBeside.h), so the count must not move while it is
// that large.
class TByteCount {
public:
    TByteCount() = default;
    TByteCount(const TByteCount& other) { *this = other; }
    TByteCount& operator=(const TByteCount& other) { return *this = static_cast<std::uint64_t>(other); }
    ~TByteCount() {
        if (value_ == Large)
            ForgetLarge();
    }

    operator std::uint64_t() const { return value_ == Large ? LargeValue() : value_; }
    TByteCount& operator=(std::uint64_t bytes);

private:
    static constexpr std::uint32_t Large = 0xFFFFFFFF;

    std::uint64_t LargeValue() const;
    void ForgetLarge();

    std::uint32_t value_ = 0;
};

} // namespace qfo
