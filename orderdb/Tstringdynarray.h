#pragma once

#include <string>
#include <vector>

// One CSV row of cells, as the CSV writer takes it and the header builders return it.
using TStringDynArray = std::vector<std::u16string>;

inline TStringDynArray ToStringDynArray(const std::vector<std::u16string>& strings)
{
    return TStringDynArray(strings.begin(), strings.end());
}
