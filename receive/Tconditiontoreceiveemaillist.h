/*
 * Declares the vector-based condition list and a factory through which callers need only the
 * interface.
 */
#pragma once

#include "receive/Iconditiontoreceiveemail.h"
#include "receive/Iconditiontoreceiveemaillist.h"

#include <memory>
#include <vector>

// Nothing here locks: fill the list before another thread starts asking it.
class TConditionToReceiveEmailList : public IConditionToReceiveEmailList
{
public:
    void Add(std::shared_ptr<const IConditionToReceiveEmail> condition) override;
    void Clear() override { m_conditionList.clear(); }
    bool IsMatched(const TMail& header) const override;

private:
    // Shared ownership lets one condition belong to several lists.
    std::vector<std::shared_ptr<const IConditionToReceiveEmail>> m_conditionList;
};

// a new, empty list
std::shared_ptr<IConditionToReceiveEmailList> CreateConditionToReceiveEmailList();
