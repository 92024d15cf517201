#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

// The keys <prefix>0 to <prefix><count - 1> (the number in decimal without leading zeros, the prefix in any
// ASCII case) that the section holds, in the order of their numbers. Only the keys that are there are
// looked at, so a count far beyond them (a damaged file) costs nothing.
std::vector<std::u16string> ReadNumberedKeys(const TMemIniFile& ini, std::u16string_view section,
                                             std::u16string_view prefix, std::int32_t count);
