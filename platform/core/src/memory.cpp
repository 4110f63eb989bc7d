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

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// The heap's step: room for start-up and a few charts before it grows again.
constexpr std::size_t kHeapStep = std::size_t{32} << 20;
// Blocks above this that the heap cannot hold get a mapping of their own,
// returned whole when freed.
constexpr std::size_t kOwnMapping = std::size_t{4} << 20;

} // namespace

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
    const std::uintptr_t start = (before + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
    const std::uintptr_t end = after & ~(std::uintptr_t{kLargePage} - 1);
    if (after == before || end <= start)
        return false;
    return ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
}

} // namespace platform
