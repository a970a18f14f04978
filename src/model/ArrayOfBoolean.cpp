/*
 * Keeps an array of Booleans in one 32-bit word: the count sits above bit 27 and up to 27 flags
 * sit below it. A longer array lives in a process-wide side table keyed by the object's address,
 * and the count 31 marks that case. resize moves the array between the two forms, copy assignment
 * makes a separate side entry for the new address, and the destructor erases it.
 */
#include "model/ArrayOfBoolean.h"

#include "model/KeptBeside.h"

#include <algorithm>
#include <vector>

namespace qfo {

namespace {

// Arrays longer than the inline count, one entry per array; kept for the process's life, since arrays may
// still go while static objects are taken apart.
TKeptBeside<std::vector<bool>>& LongArrays() {
    static auto* arrays = new TKeptBeside<std::vector<bool>>;
    return *arrays;
}

} // namespace

TArrayOfBoolean& TArrayOfBoolean::operator=(const TArrayOfBoolean& other) {
    if (this == &other)
        return *this;
    // resize(0) first drops any side entry this object holds, and only then is the inline word
    // copied.
    if (!other.IsBeside()) {
        resize(0);
        word_ = other.word_;
    } else {
        // The source keeps its own entry, so its vector is copied under this object's address.
        std::vector<bool> copy = *LongArrays().Find(&other);
        LongArrays().Put(this, std::move(copy));
        word_ = Beside << CountShift;
    }
    return *this;
}

std::uint32_t TArrayOfBoolean::size() const {
    if (IsBeside())
        return static_cast<std::uint32_t>(LongArrays().Find(this)->size());
    return word_ >> CountShift;
}

void TArrayOfBoolean::ForgetLong() {
    LongArrays().Erase(this);
    word_ = 0;
}

void TArrayOfBoolean::resize(std::uint32_t count) {
    if (count == size())
        return;
    const std::uint32_t kept = std::min(count, size());
    // Shrinking 5 entries to 3 keeps the mask 0b111, giving (3 << 27) plus the low three bits.
    // Growing 3 entries to 10 leaves bits 3 to 9 zero. kept is at most 27 here, so the shift stays
    // in range.
    if (!IsBeside() && count <= InlineCount) {
        const std::uint32_t keptBits = (std::uint32_t{1} << kept) - 1;
        word_ = (count << CountShift) | (word_ & keptBits);
        return;
    }
    // The current values are read through operator[] before ForgetLong, because once the entry is
    // erased they can no longer be found.
    std::vector<bool> flags(count);
    for (std::uint32_t i = 0; i < kept; ++i)
        flags[i] = (*this)[i];
    if (IsBeside())
        ForgetLong();
    if (count > InlineCount) {
        LongArrays().Put(this, std::move(flags));
        word_ = Beside << CountShift;
        return;
    }
    // A long array shrunk to 27 or fewer entries moves back into the word.
    word_ = count << CountShift;
    for (std::uint32_t i = 0; i < count; ++i)
        if (flags[i])
            word_ |= std::uint32_t{1} << i;
}

bool TArrayOfBoolean::operator[](std::uint32_t index) const {
    if (IsBeside())
        return (*LongArrays().Find(this))[index];
    return (word_ >> index) & 1;
}

void TArrayOfBoolean::Set(std::uint32_t index, bool value) {
    if (IsBeside()) {
        (*LongArrays().Find(this))[index] = value;
        return;
    }
    const std::uint32_t bit = std::uint32_t{1} << index;
    word_ = value ? word_ | bit : word_ & ~bit;
}

} // namespace qfo
