#include "util/AllocatorArenas.h"

#include <malloc.h>

namespace lunvex {

void UseTwoAllocatorArenas() {
    mallopt(M_ARENA_MAX, 2);
}

}  // namespace lunvex
