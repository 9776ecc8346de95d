#pragma once
// How the C library's allocator serves the program's threads.

namespace lunvex {

// Gives the program's threads two allocator arenas, instead of an arena per thread up to eight
// per core. Call first thing in main, before any thread exists. A long grab runs twenty or more
// workers that mostly wait on the network: with an arena each, every arena's pages grow to what
// its thread ever held at once and stay resident, so the process grows for hours while the
// memory in use stays flat; with two shared arenas the freed memory is reused by every thread.
// The main thread keeps the first; the first other thread to allocate takes the second (the
// demo's service start, made before the toolkit's threads, so that building the service beside
// the window does not wait on the window's allocations); every later thread shares the two.
void UseTwoAllocatorArenas();

}  // namespace lunvex
