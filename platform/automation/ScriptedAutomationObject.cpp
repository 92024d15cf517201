/*
 * Answers late-bound calls from a map of handlers; a fixed value is stored as a handler that
 * ignores its arguments. Invoke records the call, then looks for a set failure, then for the
 * member, and finally runs the handler. Members and failures share one form of key, so a name
 * matches in either map whatever its case. Collections are ordinary objects of this kind with
 * "Count" and "Item" handlers over a list-giving function.
 */
#include "platform/automation/ScriptedAutomationObject.h"

#include "base/Utf.h"
#include "platform/automation/AsciiName.h"
#include "platform/automation/Eoleexception.h"

#include <algorithm>
#include <utility>

TScriptedAutomationObject::TScriptedAutomationObject(std::u16string source)
    : m_source(std::move(source))
{
}

std::u16string TScriptedAutomationObject::Key(std::u16string_view name)
{
    return TAsciiName::Upper(name);
}

void TScriptedAutomationObject::SetValue(const std::u16string& name, TAutomationVariant value)
{
    // Setting a name again replaces its value or handler but leaves a failure set by Fail in
    // force.
    m_members[Key(name)] = [value = std::move(value)](const std::vector<TAutomationVariant>&) { return value; };
}

void TScriptedAutomationObject::SetHandler(const std::u16string& name, THandler handler)
{
    m_members[Key(name)] = std::move(handler);
}

void TScriptedAutomationObject::Fail(const std::u16string& name, std::u16string message)
{
    // The failure is kept apart from the member, so Heal brings back the earlier answer, and a
    // name without a member can fail too.
    m_failures[Key(name)] = std::move(message);
}

void TScriptedAutomationObject::Heal(const std::u16string& name)
{
    m_failures.erase(Key(name));
}

int TScriptedAutomationObject::CallCount(std::u16string_view name) const
{
    // Counts property reads and method calls together.
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [&](const TCall& call) { return TAsciiName::Same(call.Name, name); }));
}

TAutomationVariant TScriptedAutomationObject::Invoke(std::u16string_view name, TInvokeKind kind,
                                                     const std::vector<TAutomationVariant>& args)
{
    // Recorded before anything can throw, so failed calls and unknown names count as well.
    m_calls.push_back({std::u16string(name), kind, args});
    const std::u16string key = Key(name);
    if (const auto failure = m_failures.find(key); failure != m_failures.end())
        throw EOleException(failure->second, m_source);
    const auto member = m_members.find(key);
    if (member == m_members.end())
        throw EOleSysError(u"不明な名前です。(" + std::u16string(name) + u")", kDispEUnknownName);
    // the handler may change this object, so it runs on a copy
    const THandler handler = member->second;
    return handler(args);
}

void AddCollectionMembers(TScriptedAutomationObject& object, std::function<std::vector<TAutomationVariant>()> items)
{
    object.SetHandler(u"Count", [items](const std::vector<TAutomationVariant>&) {
        return TAutomationVariant::Integer(static_cast<std::int32_t>(items().size()));
    });
    object.SetHandler(u"Item", [items](const std::vector<TAutomationVariant>& args) {
        if (args.size() != 1)
            throw EOleSysError(u"パラメーターの数が無効です。", kDispEBadParamCount);
        // One copy serves both the range check and the access, so the index is tested against the
        // same list it reads.
        const std::vector<TAutomationVariant> list = items();
        const std::int32_t index = args.front().ToInt();
        if (index < 1 || index > static_cast<std::int32_t>(list.size()))
            throw EOleException(u"配列のインデックスが範囲外です。(" + Utf8ToUtf16(std::to_string(index)) + u")",
                                u"Scripted");
        // Callers count from 1: with three items, index 3 reads list[2], while 0 and 4 have
        // already been refused above.
        return list[static_cast<std::size_t>(index - 1)];
    });
}

std::shared_ptr<TScriptedAutomationObject> NewScriptedCollection(std::vector<TAutomationVariant> items,
                                                                 std::u16string source)
{
    auto collection = std::make_shared<TScriptedAutomationObject>(std::move(source));
    // The lambda owns the items, so this collection's list stays fixed, though the objects in it
    // are shared.
    AddCollectionMembers(*collection, [items = std::move(items)] { return items; });
    return collection;
}
