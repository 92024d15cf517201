/*
 * Names the marketplaces and declares their conversions; the values 0 and 1 must agree with the
 * numbers ToInt and ToMallTypeDef use.
 */
#pragma once

#include <cstdint>
#include <string>

// The marketplaces.
enum class TMallType : std::uint8_t
{
    mtTirova = 0,
    mtPelnor = 1
};

namespace TMallTypeUtils {

std::u16string GetName(TMallType type);
std::u16string ToString(TMallType type);
int ToInt(TMallType type);
TMallType ToMallTypeDef(int value, TMallType defaultType);
TMallType ToMallType(int value);

} // namespace TMallTypeUtils
