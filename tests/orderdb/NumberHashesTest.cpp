#include "orderdb/NumberHashes.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::u16string Number(int n)
{
    const std::string digits = "100-" + std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// The table grows past its first slots and keeps every number added; of the numbers never added, only one
// whose hash is shared may be taken for one added.
TEST(NumberHashes, KeepsEveryNumberAddedAsItGrows)
{
    TNumberHashes hashes;
    EXPECT_FALSE(hashes.MayContain(u""));
    for (int n = 0; n < 5000; n += 2)
        hashes.Add(Number(n));
    hashes.Add(Number(0));
    int taken = 0;
    for (int n = 0; n < 5000; ++n) {
        if (n % 2 == 0)
            EXPECT_TRUE(hashes.MayContain(Number(n))) << n;
        else
            taken += hashes.MayContain(Number(n)) ? 1 : 0;
    }
    EXPECT_EQ(taken, 0);
}
} // namespace
