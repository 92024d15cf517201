/*
 * Converts a marketplace value to its display name, its enumerator text and its number, and a
 * number back to a marketplace; a value outside the enumeration falls through the switches to an
 * empty text.
 */
#include "order/Tmalltype.h"

namespace TMallTypeUtils {

std::u16string GetName(TMallType type)
{
    switch (type) {
    case TMallType::mtTirova:
        return u"Tirova市場";
    case TMallType::mtPelnor:
        return u"Pelnor!ショッピング";
    }
    return {};
}

std::u16string ToString(TMallType type)
{
    switch (type) {
    case TMallType::mtTirova:
        return u"mtTirova";
    case TMallType::mtPelnor:
        return u"mtPelnor";
    }
    return {};
}

// Anything but mtPelnor gives 0, so an out-of-range value reads back as mtTirova.
int ToInt(TMallType type)
{
    return type == TMallType::mtPelnor ? 1 : 0;
}

TMallType ToMallTypeDef(int value, TMallType defaultType)
{
    switch (value) {
    case 0:
        return TMallType::mtTirova;
    case 1:
        return TMallType::mtPelnor;
    default:
        return defaultType;
    }
}

TMallType ToMallType(int value)
{
    return ToMallTypeDef(value, TMallType::mtTirova);
}

} // namespace TMallTypeUtils
