#pragma once
// How the C library's allocator serves the program's threads.

namespace lunvex {

// Gives every thread the one allocator arena, instead of an arena per thread up to eight per
// core. Call first thing in main, before any thread exists. A long grab runs twenty or more
// workers that mostly wait on the network: with an arena each, every arena's pages grow to what
// its thread ever held at once and stay resident, so the process grows for hours while the
// memory in use stays flat; with one arena the freed memory is reused by every thread.
void UseOneAllocatorArena();

}  // namespace lunvex
