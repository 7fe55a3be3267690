// The generational slot pool behind handles, sequences and tweens.

#include "platform/core/slot_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace platform {
namespace {

// Index and generation together form the key. After the release the old pair finds nothing, even
// once the same index holds "b".
TEST(SlotPool, APairReadsAsGoneOnceReleasedEvenWhenItsSlotIsReused) {
    SlotPool<std::string> pool;
    const std::uint32_t a = pool.acquire("a");
    const std::uint32_t a_generation = pool.generation(a);
    ASSERT_NE(pool.find(a, a_generation), nullptr);
    EXPECT_EQ(*pool.find(a, a_generation), "a");

    pool.release(a);
    EXPECT_EQ(pool.find(a, a_generation), nullptr);
    EXPECT_FALSE(pool.live(a));

    const std::uint32_t b = pool.acquire("b");
    EXPECT_EQ(b, a);  // the freed slot is handed out again
    EXPECT_EQ(pool.find(a, a_generation), nullptr);
    ASSERT_NE(pool.find(b, pool.generation(b)), nullptr);
    EXPECT_EQ(*pool.find(b, pool.generation(b)), "b");
    EXPECT_EQ(pool.live_count(), 1u);
}

// The first index handed out is not 0, so the pair (0, 0) can stand for no slot, before and after
// an acquire.
TEST(SlotPool, AZeroPairIsNeverValid) {
    SlotPool<int> pool;
    EXPECT_FALSE(pool.valid(0, 0));
    const std::uint32_t index = pool.acquire(7);
    EXPECT_NE(index, 0u);
    EXPECT_FALSE(pool.valid(0, 0));
    EXPECT_EQ(pool.find(0, 0), nullptr);
}

// Retire and recycle split a release in two: the first ends the pair's validity but keeps the
// value, the second drops the value and frees the index.
TEST(SlotPool, ARetiredSlotIsNotReusedUntilRecycledAndThenLosesItsValue) {
    SlotPool<std::shared_ptr<int>> pool;
    auto value = std::make_shared<int>(3);
    const std::uint32_t index = pool.acquire(value);
    const std::uint32_t generation = pool.generation(index);

    pool.retire(index);
    EXPECT_FALSE(pool.valid(index, generation));
    EXPECT_EQ(pool.live_count(), 0u);
    EXPECT_EQ(value.use_count(), 2);  // still held by the retired slot
    // The retired index is still withheld, so this takes another slot.
    EXPECT_NE(pool.acquire(nullptr), index);

    pool.recycle(index);
    EXPECT_EQ(value.use_count(), 1);
    EXPECT_EQ(pool.acquire(nullptr), index);
    // The slot is live again under another generation, so the old pair stays dead.
    EXPECT_FALSE(pool.valid(index, generation));
}

}  // namespace
}  // namespace platform
