/*
 * Supplies the rule for comparing two attachments and leaves the walk over both arrays to
 * ArrayCompare.
 */
#include "mail/Tmaildataattacheddynarraycomparer.h"

#include "mail/ArrayCompare.h"

int TMailDataAttachedDynArrayComparer::Compare(const TMailDataAttachedDynArray& left,
                                               const TMailDataAttachedDynArray& right) const
{
    return ArrayCompare::Compare(left, right, [](const IMailDataAttached& l, const IMailDataAttached& r) {
        // Two references to one object need no text compared, which spares six getter calls that
        // return copies.
        if (&l == &r)
            return 0;
        return ArrayCompare::FirstDifference({l.GetPath(), l.GetName(), l.GetContentType()},
                                             {r.GetPath(), r.GetName(), r.GetContentType()});
    });
}
