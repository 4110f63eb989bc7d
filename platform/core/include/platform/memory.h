#pragma once
// How the program takes its memory from the system: the heap, and the
// memory of its own a large picture lies in. Both ask for large pages in
// one way, below.

#include <cstddef>
#include <cstdint>

namespace platform {

// Large pages are 2 MB on the systems the programs run on.
inline constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// Asks the system to back the whole large pages that lie between from and
// to (addresses; `to` excluded) with large pages. Advice only: where large
// pages are off, the memory is as any other. False when no whole large
// page lies between them or the system refused.
bool adviseLargePages(std::uintptr_t from, std::uintptr_t to);

// Lets the main heap grow in one large step that the system may back with
// large pages, and keeps blocks of up to a few megabytes (a chart's bars,
// layers and indicator columns) in it. Every small page a process touches
// for the first time costs a page fault, which on some systems costs as
// much as filling a few hundred kilobytes: a heap of large pages takes one
// for each 2 MB instead of one for each 4 KB, and memory freed back into
// it is used again rather than handed back and faulted in anew. Called
// first thing in main(), before the heap is much used; advice only, where
// large pages are off the heap is as any other. Answers whether the step
// was taken.
bool useLargeHeapPages();

// Memory of a mapping of its own for `bytes`, readable and writable,
// starting on a large page's boundary so that each of its whole large pages
// can be one (they are advised so); its tail keeps small pages, so no
// memory is given away. Null when the system gives none. Given back with
// unmapLargePageMemory(start, bytes).
void* mapLargePageMemory(std::size_t bytes);
void unmapLargePageMemory(void* start, std::size_t bytes);

} // namespace platform
