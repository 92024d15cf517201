#pragma once

#include "mail/Imailaddresspair.h"

// Orders arrays of pairs: the shorter first, then by the first pair that differs, name before address,
// by code unit.
class TMailAddressPairDynArrayComparer
{
public:
    // -1, 0 or 1
    int Compare(const TMailAddressPairDynArray& left, const TMailAddressPairDynArray& right) const;
};
