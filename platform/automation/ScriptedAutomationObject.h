#pragma once

#include "platform/automation/IAutomationObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// An automation object that a test builds: each member answers with a value or through a handler, a
// member can be made to fail, and every invocation is recorded. Member names compare without regard to
// case; properties and methods share one set of names, as late binding reaches both alike.
class TScriptedAutomationObject : public IAutomationObject
{
public:
    using THandler = std::function<TAutomationVariant(const std::vector<TAutomationVariant>& args)>;
    struct TCall
    {
        std::u16string Name;
        TInvokeKind Kind;
        std::vector<TAutomationVariant> Args;
    };

    // The source is the program name the failures of this object report.
    explicit TScriptedAutomationObject(std::u16string source = u"Scripted");

    void SetValue(const std::u16string& name, TAutomationVariant value);
    void SetHandler(const std::u16string& name, THandler handler);
    // Every later invocation of the member raises EOleException with the message, until Heal.
    void Fail(const std::u16string& name, std::u16string message);
    void Heal(const std::u16string& name);

    const std::vector<TCall>& Calls() const noexcept { return m_calls; }
    int CallCount(std::u16string_view name) const;

    TAutomationVariant Invoke(std::u16string_view name, TInvokeKind kind,
                              const std::vector<TAutomationVariant>& args) override;

private:
    static std::u16string Key(std::u16string_view name);

    std::u16string m_source;
    std::map<std::u16string, THandler> m_members;
    std::map<std::u16string, std::u16string> m_failures;
    std::vector<TCall> m_calls;
};

// A collection as automation programs give them: "Count" and "Item"(i) for i from 1 to Count, read
// from the list on every call, so that a test can change it between calls.
void AddCollectionMembers(TScriptedAutomationObject& object, std::function<std::vector<TAutomationVariant>()> items);
// A new collection of these items.
std::shared_ptr<TScriptedAutomationObject> NewScriptedCollection(std::vector<TAutomationVariant> items,
                                                                 std::u16string source = u"Scripted");
