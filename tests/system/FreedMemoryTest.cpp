/*
 * Checks that freed memory leaves the process: many small blocks are allocated and freed, then the
 * resident size is measured on both sides of the call that returns pages.
 */
#include "system/FreedMemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <memory>
#include <vector>

// Weak, so the test also links without jemalloc; the address is then null.
extern "C" int mallctl(const char*, void*, std::size_t*, void*, std::size_t) __attribute__((weak));

namespace {
double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    double size = 0;
    double resident = 0;
    statm >> size >> resident;
    return resident * 4096.0 / (1024.0 * 1024.0);
}

// 64 MB in the small blocks a run's mails are made of, written to and freed
void AllocateAndFree()
{
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 128 * 1024; ++i) {
        blocks.push_back(std::make_unique<char[]>(512));
        blocks.back()[0] = 1;
        blocks.back()[511] = 1;
    }
}
} // namespace

TEST(FreedMemory, ThePagesOfFreedBlocksGoBackToTheSystem)
{
    if (mallctl == nullptr)
        GTEST_SKIP() << "linked without jemalloc";
    AllocateAndFree();
    const double kept = ResidentMegabytes();
    TFreedMemory::ReturnToSystem();
    // At least half of the 64 MB must go.
    EXPECT_LT(ResidentMegabytes(), kept - 32) << "resident before: " << kept << " MB";
}
