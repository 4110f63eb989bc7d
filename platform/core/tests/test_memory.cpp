#include <platform/memory.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <malloc.h>

namespace {

// Where the blocks are kept, so that the compiler cannot leave out their
// allocation.
void* volatile kept = nullptr;

void* allocate(std::size_t bytes)
{
    kept = std::malloc(bytes);
    return kept;
}

// A chart's buffers come from the heap, where memory freed is used again,
// rather than from mappings of their own that are faulted in anew each time.
TEST(LargeHeapPages, KeepsChartSizedBlocksInTheHeap)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps its own heap";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer keeps its own heap";
#endif
#endif
    platform::useLargeHeapPages();
    const auto mapped = [] { return mallinfo2().hblkhd; };
    const std::size_t before = mapped();
    void* bars = allocate(std::size_t{1} << 20);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(mapped(), before);
    std::free(bars);
    void* again = allocate(std::size_t{1} << 20);
    EXPECT_EQ(again, bars);
    std::free(again);
}

} // namespace
