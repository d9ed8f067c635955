#include "platform/HugePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace kep::platform {
namespace {

constexpr size_t kTwoMegabytes = size_t{2} << 20;

// Large buffers start on a 2 MB boundary, so that every 2 MB page inside them can be one page;
// every byte asked for can be written and read back; the buffer grows only when asked for more.
TEST(HugePages, ScratchBufferHoldsWhatIsAskedAndGrowsOnlyWhenAskedForMore) {
    for (const size_t bytes : {size_t{1}, size_t{4095}, size_t{5000}, kTwoMegabytes, kTwoMegabytes * 3 + 12345}) {
        SCOPED_TRACE(bytes);
        PageBuffer buffer;
        buffer.reserve(bytes);
        ASSERT_NE(buffer.data(), nullptr);
        EXPECT_GE(buffer.capacity(), bytes);
        if (bytes >= kTwoMegabytes) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data()) % kTwoMegabytes, 0u);
        }
        std::memset(buffer.data(), 0x5A, bytes);
        EXPECT_EQ(buffer.data()[bytes - 1], 0x5A);
    }

    PageBuffer buffer;
    EXPECT_EQ(buffer.data(), nullptr);
    buffer.reserve(3 * kTwoMegabytes);
    uint8_t* first = buffer.data();
    buffer.reserve(kTwoMegabytes);
    EXPECT_EQ(buffer.data(), first) << "room enough: the same pages serve again";
    buffer.reserve(4 * kTwoMegabytes);
    EXPECT_GE(buffer.capacity(), 4 * kTwoMegabytes);
    PageBuffer moved = std::move(buffer);
    EXPECT_EQ(buffer.data(), nullptr);
    moved.data()[4 * kTwoMegabytes - 1] = 9;

    std::vector<uint8_t> heap(5 * kTwoMegabytes);
    adviseHugePages(heap.data(), heap.size());  // a hint on memory of any origin, never an error
    adviseHugePages(nullptr, 0);
}

} // namespace
} // namespace kep::platform
