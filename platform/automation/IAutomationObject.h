#pragma once

#include "platform/automation/AutomationVariant.h"

#include <string_view>
#include <vector>

enum class TInvokeKind
{
    ikPropertyGet,
    ikMethod
};

// An object reached by late binding: every access names a property or a method by its text (compared
// without regard to case) and passes its arguments as variants. A name the object does not know
// raises EOleSysError; a failure the object reports raises EOleException.
class IAutomationObject
{
public:
    virtual ~IAutomationObject() = default;

    virtual TAutomationVariant Invoke(std::u16string_view name, TInvokeKind kind,
                                      const std::vector<TAutomationVariant>& args)
        = 0;
};
