#pragma once

#include "platform/DateTime.h"
#include "reports/SortRoom.h"

#include <cstdint>

namespace qfo {

// A hit's place in time order: its time, then its rank at equal times.
struct TTimeKey {
    TDateTime Time;
    int Rank;
};

// The keys' positions in the order of their times, their ranks and their positions.
TSortVector<std::uint32_t> TimeOrder(const TSortVector<TTimeKey>& keys);

} // namespace qfo
