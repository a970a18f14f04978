/*
 * Checks TBufferRing, which passes fixed blocks from one producer thread (AcquireBufferToFill) to
 * one consumer (AcquireFilledBuffer), with no call that releases a block. Finish lets the consumer
 * drain what was filled and then get null. Terminate gives null on both sides and wakes a side
 * that is waiting.
 */
#include "loading/reading/BufferRing.h"

#include "support/StateWait.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace qfo {
namespace {

// Each block carries its index in its first four bytes and also in Length, so a block refilled too
// soon shows a stamp that no longer matches.
TEST(BufferRingTest, HandsEveryBlockOverOnceInOrder) {
    constexpr std::uint32_t Blocks = 200;
    TBufferRing ring;
    std::thread producer([&ring] {
        for (std::uint32_t i = 0; i < Blocks; ++i) {
            TSingleBuffer* buffer = ring.AcquireBufferToFill();
            std::memcpy(buffer->Data.get(), &i, sizeof i);
            buffer->Length = i;
        }
        ring.Finish();
    });
    std::vector<std::uint32_t> seen;
    const auto stampOf = [](const TSingleBuffer* buffer) {
        std::uint32_t stamp = 0;
        std::memcpy(&stamp, buffer->Data.get(), sizeof stamp);
        return stamp;
    };
    TSingleBuffer* previous = nullptr;
    while (TSingleBuffer* buffer = ring.AcquireFilledBuffer()) {
        EXPECT_EQ(stampOf(buffer), buffer->Length);
        // The block taken before is still the consumer's, even once the consumer dawdles.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (previous) {
            EXPECT_EQ(stampOf(previous), seen.back());
        }
        seen.push_back(buffer->Length);
        previous = buffer;
    }
    producer.join();
    ASSERT_EQ(seen.size(), Blocks);
    for (std::uint32_t i = 0; i < Blocks; ++i) {
        EXPECT_EQ(seen[i], i);
    }
    // Once the ring has ended, later calls keep giving null.
    EXPECT_EQ(ring.AcquireFilledBuffer(), nullptr);
}

// While the consumer takes nothing, the producer gets Count - 1 distinct blocks and then waits;
// Terminate frees it with null, which ends its loop.
TEST(BufferRingTest, ProducerFillsAllButOneBlockBeforeTheConsumerStarts) {
    TBufferRing ring;
    std::set<TSingleBuffer*> taken;
    // Atomic because the main thread polls it while the producer counts; the set is read only
    // after join.
    std::atomic<std::size_t> count = 0;
    std::thread producer([&] {
        while (TSingleBuffer* buffer = ring.AcquireBufferToFill()) {
            taken.insert(buffer);
            ++count;
        }
    });
    test::WaitForState([&] { return count >= TBufferRing::Count - 1u; });
    // A moment more, in which a producer not held back would take the last block too.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ring.Terminate();
    producer.join();
    EXPECT_EQ(taken.size(), TBufferRing::Count - 1u);
}

TEST(BufferRingTest, EndsAtOnceWhenTheProducerFinishedWithoutFillingAnyBlock) {
    TBufferRing ring;
    ring.Finish();
    EXPECT_EQ(ring.AcquireFilledBuffer(), nullptr);
    EXPECT_EQ(ring.AcquireFilledBuffer(), nullptr);
}

TEST(BufferRingTest, TerminateWakesAWaitingConsumer) {
    TBufferRing ring;
    ASSERT_NE(ring.AcquireBufferToFill(), nullptr); // being filled, so not ready
    TSingleBuffer sentinel;
    // The sentinel makes a null result prove that the consumer's call returned.
    TSingleBuffer* result = &sentinel;
    std::thread consumer([&] { result = ring.AcquireFilledBuffer(); });
    // The pause gives the consumer time to start waiting before Terminate.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ring.Terminate();
    consumer.join();
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(ring.AcquireBufferToFill(), nullptr);
}

} // namespace
} // namespace qfo
