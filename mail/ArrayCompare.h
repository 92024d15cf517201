#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

// The ordering that the comparers of pair and attachment arrays share.
namespace ArrayCompare {

// -1, 0 or 1 for the first texts that differ, by code unit.
inline int FirstDifference(std::initializer_list<std::u16string> left, std::initializer_list<std::u16string> right)
{
    for (auto l = left.begin(), r = right.begin(); l != left.end() && r != right.end(); ++l, ++r)
        if (const int order = l->compare(*r); order != 0)
            return order < 0 ? -1 : 1;
    return 0;
}

// The shorter array first; then the first elements whose comparison is not 0.
template <typename TArray, typename TElementCompare>
int Compare(const TArray& left, const TArray& right, TElementCompare compare)
{
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (const int order = compare(*left[i], *right[i]); order != 0)
            return order;
    return 0;
}

} // namespace ArrayCompare
