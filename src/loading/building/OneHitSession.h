#pragma once

#include "platform/FreeMemory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace qfo {

class TResolutionItem;
class TVisitorIDItem;

// An accepted line waiting for the session passes: the identity of its one-hit session. The lines are kept
// in the order of the model's hits, so the hit is the model's at the same place. A line takes 16 bytes, one
// for each of millions of hits until the sessions are made: items are numbered (TLineItems) rather than
// pointed to.
struct TOneHitSession {
    std::uint32_t VisitorID = 0;    // in TOneHitSessions::VisitorIDs; 0 the model's "-" item
    std::uint32_t Resolution = 0;   // in TOneHitSessions::Resolutions; 0 the model's "[ Unknown ]" item
    std::uint32_t ClientSerial = 0; // the client's, at hand without visiting the client
    std::uint8_t Tagged = 0;
    std::uint8_t HasCookie = 0;
};

// The items that lines carry, numbered from 1 in the order first met; 0 is the line's default item.
template <class T>
class TLineItems {
public:
    std::uint32_t NumberOf(const T* item) {
        const auto [at, added] = numbers_.try_emplace(item, static_cast<std::uint32_t>(items_.size() + 1));
        if (added)
            items_.push_back(item);
        return at->second;
    }
    // By number less 1.
    const std::vector<const T*>& Items() const { return items_; }

private:
    std::unordered_map<const T*, std::uint32_t> numbers_;
    std::vector<const T*> items_;
};

// The one-hit sessions of a load in blocks of a fixed size: each is written once where it stays, rather
// than copied into a list of millions that is copied again each time it grows.
class TOneHitSessions {
    // Each block is two whole stretches of huge pages (AllocateLarge).
    static constexpr int BlockBits = 18;
    static constexpr std::size_t BlockLines = std::size_t{1} << BlockBits;

public:
    // A new line with every field zero, after the others; it stays where it is until Clear.
    TOneHitSession& Append() {
        if (count_ == blocks_.size() * BlockLines) {
            std::unique_ptr<TOneHitSession, TFreeBlock> block(
                static_cast<TOneHitSession*>(AllocateLarge(BlockLines * sizeof(TOneHitSession))));
            blocks_.push_back(std::move(block));
        }
        return *std::construct_at(&(*this)[count_++]);
    }
    std::size_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }
    TOneHitSession& operator[](std::size_t index) const {
        return blocks_[index >> BlockBits].get()[index & (BlockLines - 1)];
    }
    // Gives every block back; the items' numbers stay.
    void Clear() {
        blocks_ = std::vector<std::unique_ptr<TOneHitSession, TFreeBlock>>();
        count_ = 0;
    }

    TLineItems<TVisitorIDItem> VisitorIDs;
    TLineItems<TResolutionItem> Resolutions;

private:
    static_assert(sizeof(TOneHitSession) == 16 && (BlockLines * sizeof(TOneHitSession)) % (2 << 20) == 0,
                  "blocks are whole huge pages");
    static_assert(std::is_trivially_destructible_v<TOneHitSession>,
                  "blocks are freed without ending their lines");
    struct TFreeBlock {
        void operator()(TOneHitSession* block) const {
            FreeLarge(block, BlockLines * sizeof(TOneHitSession));
        }
    };

    std::vector<std::unique_ptr<TOneHitSession, TFreeBlock>> blocks_;
    std::size_t count_ = 0;
};

} // namespace qfo
