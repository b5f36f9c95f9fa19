#pragma once

#include <cstdint>

// Gives the pages of freed heap blocks back to the system. A large reply
// parsed on a worker leaves most of its blocks free in that worker's heap,
// where the few blocks still in use above them keep the allocator from
// returning them by itself.
void prReleaseFreeMemory();
// How often prReleaseFreeMemory ran.
uint64_t fnFreeMemoryReleaseCount();
