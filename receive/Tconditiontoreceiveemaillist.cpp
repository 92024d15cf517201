/*
 * Combines several header tests into one condition that a single refusal decides.
 */
#include "receive/Tconditiontoreceiveemaillist.h"

void TConditionToReceiveEmailList::Add(std::shared_ptr<const IConditionToReceiveEmail> condition)
{
    // Not checked for null, though IsMatched dereferences every entry, so callers must pass a real
    // condition.
    m_conditionList.push_back(std::move(condition));
}

bool TConditionToReceiveEmailList::IsMatched(const TMail& header) const
{
    for (const auto& condition : m_conditionList)
        if (!condition->IsMatched(header))
            return false;
    return true;
}

std::shared_ptr<IConditionToReceiveEmailList> CreateConditionToReceiveEmailList()
{
    return std::make_shared<TConditionToReceiveEmailList>();
}
