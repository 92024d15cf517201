#pragma once

#include "mail/Imaildataattached.h"

// Orders arrays of attachments: the shorter first, then by path, name and media type of the elements in
// turn, by code unit; the same object at an index counts as alike.
class TMailDataAttachedDynArrayComparer
{
public:
    // -1, 0 or 1
    int Compare(const TMailDataAttachedDynArray& left, const TMailDataAttachedDynArray& right) const;
};
