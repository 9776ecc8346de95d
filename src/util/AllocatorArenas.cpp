/*
 * Caps the C library's malloc at one arena process-wide.
 */
#include "util/AllocatorArenas.h"

#include <malloc.h>

namespace lunvex {

void UseOneAllocatorArena() {
    mallopt(M_ARENA_MAX, 1);
}

}  // namespace lunvex
