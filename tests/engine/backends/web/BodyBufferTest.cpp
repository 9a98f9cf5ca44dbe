/*
 * Fills two buffers that draw on one budget of 100 bytes until one must spill, and checks that
 * both still return their bytes whole.
 */
#include <gtest/gtest.h>

#include "engine/backends/web/BodyBuffer.h"

namespace engine {
namespace {

TEST(BodyBufferTest, BodiesStayWholeAndWithinTheMemoryTheyShare) {
    Budget memory(100);
    {
        BodyBuffer small(memory), large(memory);
        small.Append(std::string(40, 's'));
        large.Append(std::string(40, 'a'));
        EXPECT_FALSE(memory.TryTake(21));

        // Both buffers together hold 80 bytes, so 40 more do not fit, and the large one gives back
        // its own 40.
        large.Append(std::string(40, 'b'));
        large.Append("c");
        EXPECT_TRUE(memory.TryTake(60)) << "the large one has moved to the disk";
        EXPECT_EQ(large.View(), std::string(40, 'a') + std::string(40, 'b') + "c");
        EXPECT_EQ(small.View(), std::string(40, 's'));
    }
    EXPECT_TRUE(memory.TryTake(100));
}

}  // namespace
}  // namespace engine
