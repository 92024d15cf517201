#include "system/FreedMemory.h"

#include <cstddef>

// jemalloc's control call, weak so that a program linked without jemalloc finds it null
extern "C" int mallctl(const char* name, void* oldValue, std::size_t* oldLength, void* newValue, std::size_t newLength)
    __attribute__((weak));

void TFreedMemory::ReturnToSystem()
{
    if (mallctl == nullptr)
        return;
    // 4096 is MALLCTL_ARENAS_ALL: every arena
    mallctl("thread.tcache.flush", nullptr, nullptr, nullptr, 0);
    mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
}
