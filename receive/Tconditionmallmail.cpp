/*
 * Decides from the subject alone whether a mail is worth fetching: the subject is turned into an
 * order type, and three types pass. The factory wraps this test in a list.
 */
#include "receive/Tconditionmallmail.h"

#include "mail/Tmail.h"
#include "order/Tordertype.h"
#include "receive/Tconditiontoreceiveemaillist.h"

bool TConditionMallMail::IsMatched(const TMail& header) const
{
    return IsMatched(header.GetHeaderValue(u"Subject:"));
}

bool TConditionMallMail::IsMatched(std::u16string_view subject) const
{
    switch (TOrderTypeUtils::GetOrderType(subject)) {
    case TOrderType::mtTirova:
    case TOrderType::mtTirovaMobile:
    case TOrderType::mtTirovaCancel:
        return true;
    // An order type not named above is refused, so a new one needs a case here.
    default:
        return false;
    }
}

std::shared_ptr<IConditionToReceiveEmailList> CreateConditionMallMail()
{
    auto list = CreateConditionToReceiveEmailList();
    list->Add(std::make_shared<TConditionMallMail>());
    return list;
}
