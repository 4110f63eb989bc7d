#include <platform/memory.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// The heap's step: room for start-up and a few charts before it grows again.
constexpr std::size_t kHeapStep = std::size_t{32} << 20;
// Blocks above this that the heap cannot hold get a mapping of their own,
// returned whole when freed.
constexpr std::size_t kOwnMapping = std::size_t{4} << 20;

constexpr std::uintptr_t kLargePageMask = ~(std::uintptr_t{kLargePageBytes} - 1);

std::uintptr_t largePageAbove(std::uintptr_t address)
{
    return (address + kLargePageBytes - 1) & kLargePageMask;
}

std::uintptr_t largePageBelow(std::uintptr_t address)
{
    return address & kLargePageMask;
}

} // namespace

bool adviseLargePages(std::uintptr_t from, std::uintptr_t to)
{
    const std::uintptr_t start = largePageAbove(from);
    const std::uintptr_t end = largePageBelow(to);
    if (to <= from || end <= start)
        return false;
    return ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
}

bool useLargeHeapPages()
{
    // Growing by the step and trimming back to it, the heap keeps the step
    // free at its top rather than giving it back and faulting it in again.
    if (mallopt(M_TOP_PAD, static_cast<int>(kHeapStep)) == 0 ||
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHeapStep)) == 0 ||
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMapping)) == 0)
        return false;
    // Blocks the heap's top cannot hold make it grow now, by the step; they
    // are not written to, so no page of the step is touched yet.
    // (Kept where the compiler cannot see them unused and leave them out.)
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::array<void* volatile, 8> blocks{};
    std::uintptr_t after = before;
    for (void* volatile& block : blocks) {
        block = std::malloc(kOwnMapping / 8);
        after = reinterpret_cast<std::uintptr_t>(sbrk(0));
        if (after != before)
            break;
    }
    for (void* block : blocks)
        std::free(block);
    return after != before && adviseLargePages(before, after);
}

void* mapLargePageMemory(std::size_t bytes)
{
    if (bytes == 0 || bytes > SIZE_MAX - kLargePageBytes)
        return nullptr;
    // Mapped with a large page's room to spare and cut to start on a large
    // page's boundary.
    const std::size_t room = bytes + kLargePageBytes;
    void* mapped = ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = largePageAbove(base);
    const std::uintptr_t end = (start + bytes + 4095) & ~std::uintptr_t{4095};
    if (start > base)
        ::munmap(mapped, start - base);
    if (base + room > end)
        ::munmap(reinterpret_cast<void*>(end), base + room - end);
    adviseLargePages(start, start + bytes);
    return reinterpret_cast<void*>(start);
}

void unmapLargePageMemory(void* start, std::size_t bytes)
{
    if (start)
        ::munmap(start, bytes);
}

} // namespace platform
