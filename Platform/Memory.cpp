#include "Platform/Memory.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::atomic<uint64_t> gReleases = 0;

}  // namespace

void prReleaseFreeMemory()
{
    ++gReleases;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

uint64_t fnFreeMemoryReleaseCount()
{
    return gReleases;
}
