/*
 * Orders two pair arrays through ArrayCompare, settling equal pairs with Equal so that names and
 * addresses are fetched as lists just for differing ones.
 */
#include "mail/Tmailaddresspairdynarraycomparer.h"

#include "mail/ArrayCompare.h"

int TMailAddressPairDynArrayComparer::Compare(const TMailAddressPairDynArray& left,
                                              const TMailAddressPairDynArray& right) const
{
    return ArrayCompare::Compare(left, right, [](const IMailAddressPair& l, const IMailAddressPair& r) {
        if (l.Equal(r))
            return 0;
        return ArrayCompare::FirstDifference({l.GetName(), l.GetAddress()}, {r.GetName(), r.GetAddress()});
    });
}
