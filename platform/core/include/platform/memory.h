#pragma once
// How the program's heap takes its memory from the system.

namespace platform {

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

} // namespace platform
