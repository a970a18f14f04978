#pragma once

#include <cstdint>

namespace qfo {

// A dynamic array of Booleans in 32 bits: a session carries one of them (its goal flags), and most sessions
// of a large model never need more than a few. Up to InlineCount entries live in the word itself with their
// count; a longer array is kept beside it (KeptBeside.h), so the array must not move while it is that long.
class TArrayOfBoolean {
public:
    static constexpr std::uint32_t InlineCount = 27;

    TArrayOfBoolean() = default;
    TArrayOfBoolean(const TArrayOfBoolean& other) { *this = other; }
    TArrayOfBoolean& operator=(const TArrayOfBoolean& other);
    ~TArrayOfBoolean() {
        if (IsBeside())
            ForgetLong();
    }

    std::uint32_t size() const;
    bool empty() const { return word_ == 0; }
    // New entries are false; entries kept keep their values.
    void resize(std::uint32_t count);
    bool operator[](std::uint32_t index) const;
    void Set(std::uint32_t index, bool value);

private:
    // The count in the top bits, the entries in the bits below; the count Beside marks an array kept beside.
    static constexpr int CountShift = 27;
    static constexpr std::uint32_t Beside = 31;

    bool IsBeside() const { return (word_ >> CountShift) == Beside; }
    void ForgetLong();

    std::uint32_t word_ = 0;
};

} // namespace qfo
