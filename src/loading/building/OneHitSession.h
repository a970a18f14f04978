#pragma once

#include <cstdint>

namespace qfo {

class TResolutionItem;
class TVisitorIDItem;

// An accepted line waiting for the session passes: the identity of its one-hit session. The lines are kept
// in the order of the model's hits, so the hit is the model's at the same place.
struct TOneHitSession {
    TVisitorIDItem* VisitorID = nullptr;   // the model's "-" item when the line carried none
    TResolutionItem* Resolution = nullptr; // the model's "[ Unknown ]" item when none
    std::uint32_t ClientSerial = 0;        // the client's, at hand without visiting the client
    std::uint8_t Tagged = 0;
    std::uint8_t HasCookie = 0;
};

} // namespace qfo
