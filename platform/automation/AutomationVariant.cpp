/*
 * Holds one automation value of a varying kind and converts it on request. The factory functions
 * wrap a value, and the To functions switch on Kind and either convert or end in RaiseCast, which
 * throws. GetProperty and CallMethod go through ToObject, so on a value that is no object they
 * raise the cast error before anything is invoked.
 */
#include "platform/automation/AutomationVariant.h"

#include "base/Utf.h"
#include "platform/automation/AsciiName.h"
#include "platform/automation/EVariantTypeCastError.h"
#include "platform/automation/IAutomationObject.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {
// Only the ordinary space is removed; a tab or a full-width blank stays and makes the number
// parsing fail.
std::u16string_view TrimBlanks(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

// A decimal integer with an optional sign, blanks around it allowed.
bool ParseInteger(std::u16string_view text, std::int32_t& value)
{
    text = TrimBlanks(text);
    std::string ascii;
    for (const char16_t c : text) {
        // Must come before the narrowing cast, which could turn another character into a digit:
        // U+0131 would become 0x31, the character 1.
        if (c > 0x7F)
            return false;
        ascii += static_cast<char>(c);
    }
    // std::from_chars accepts a minus sign but no plus sign.
    if (!ascii.empty() && ascii.front() == '+')
        ascii.erase(0, 1);
    const char* end = ascii.data() + ascii.size();
    const auto [rest, error] = std::from_chars(ascii.data(), end, value);
    // The whole text must be used up and fit 32 bits: "12a" stops early and "2147483648"
    // overflows, so both fail. After a failure value may have been changed ("12a" leaves 12) and
    // must not be used.
    return !ascii.empty() && error == std::errc() && rest == end;
}
} // namespace

TAutomationVariant::TAutomationVariant(TValue value)
    : m_value(std::move(value))
{
}

TAutomationVariant TAutomationVariant::Null()
{
    return TAutomationVariant(TValue(TNullValue{}));
}

TAutomationVariant TAutomationVariant::Integer(std::int32_t value)
{
    return TAutomationVariant(TValue(value));
}

TAutomationVariant TAutomationVariant::Text(std::u16string value)
{
    return TAutomationVariant(TValue(std::move(value)));
}

TAutomationVariant TAutomationVariant::Date(double value)
{
    return TAutomationVariant(TValue(TDateValue{value}));
}

TAutomationVariant TAutomationVariant::Boolean(bool value)
{
    return TAutomationVariant(TValue(value));
}

TAutomationVariant TAutomationVariant::Object(std::shared_ptr<IAutomationObject> object)
{
    // A null pointer gives a default variant instead, so an object variant made here can be
    // invoked without a null test.
    if (!object)
        return {};
    return TAutomationVariant(TValue(std::move(object)));
}

TVariantKind TAutomationVariant::Kind() const noexcept
{
    // The kind is the position of the held alternative, so TVariantKind and the alternatives of
    // TValue must keep the same order.
    return static_cast<TVariantKind>(m_value.index());
}

// Never returns. The conversions depend on that, as their failing branches end without a return
// value.
void TAutomationVariant::RaiseCast(std::u16string_view target) const
{
    throw EVariantTypeCastError(u"型 (" + std::u16string(VariantKindName(Kind())) + u") のバリアントを型 ("
                                + std::u16string(target) + u") に変換できません");
}

std::u16string TAutomationVariant::ToText() const
{
    switch (Kind()) {
    case TVariantKind::vkEmpty:
        return {};
    case TVariantKind::vkInteger:
        return Utf8ToUtf16(std::to_string(std::get<std::int32_t>(m_value)));
    case TVariantKind::vkText:
        return std::get<std::u16string>(m_value);
    case TVariantKind::vkBool:
        return std::get<bool>(m_value) ? u"True" : u"False";
    default:
        // a date has no text form of its own here: its reader formats it
        RaiseCast(u"OleStr");
    }
}

std::int32_t TAutomationVariant::ToInt() const
{
    switch (Kind()) {
    case TVariantKind::vkEmpty:
        return 0;
    case TVariantKind::vkInteger:
        return std::get<std::int32_t>(m_value);
    case TVariantKind::vkBool:
        // True is -1 in automation, not 1, so code that compares the number must expect that.
        return std::get<bool>(m_value) ? -1 : 0;
    case TVariantKind::vkText: {
        std::int32_t value = 0;
        if (ParseInteger(std::get<std::u16string>(m_value), value))
            return value;
        break;
    }
    case TVariantKind::vkDate: {
        // In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
        const double rounded = std::nearbyint(std::get<TDateValue>(m_value).Value);
        // Checked before the cast, since converting a double outside the range is undefined. NaN
        // fails both comparisons and ends in the cast error.
        if (rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(rounded);
        break;
    }
    default:
        break;
    }
    RaiseCast(u"Integer");
}

// An integer passes as the same number; text and Boolean are refused, even where the text looks
// like a date.
double TAutomationVariant::ToDate() const
{
    switch (Kind()) {
    case TVariantKind::vkEmpty:
        return 0;
    case TVariantKind::vkInteger:
        return std::get<std::int32_t>(m_value);
    case TVariantKind::vkDate:
        return std::get<TDateValue>(m_value).Value;
    default:
        RaiseCast(u"Date");
    }
}

bool TAutomationVariant::ToBool() const
{
    switch (Kind()) {
    case TVariantKind::vkEmpty:
        return false;
    case TVariantKind::vkInteger:
        return std::get<std::int32_t>(m_value) != 0;
    case TVariantKind::vkBool:
        return std::get<bool>(m_value);
    case TVariantKind::vkDate:
        return std::get<TDateValue>(m_value).Value != 0;
    case TVariantKind::vkText: {
        // The words are tried before the number: " TRUE " is true, "0" is false, "2" is true, and
        // "yes" raises the cast error.
        const std::u16string_view text = TrimBlanks(std::get<std::u16string>(m_value));
        if (TAsciiName::Same(text, u"true"))
            return true;
        if (TAsciiName::Same(text, u"false"))
            return false;
        std::int32_t value = 0;
        if (ParseInteger(text, value))
            return value != 0;
        break;
    }
    default:
        break;
    }
    RaiseCast(u"Boolean");
}

// The reference points into this variant, so it must not be used after the variant is changed or
// destroyed.
const std::shared_ptr<IAutomationObject>& TAutomationVariant::ToObject() const
{
    if (Kind() != TVariantKind::vkObject)
        RaiseCast(u"Dispatch");
    return std::get<std::shared_ptr<IAutomationObject>>(m_value);
}

TAutomationVariant TAutomationVariant::GetProperty(std::u16string_view name,
                                                   const std::vector<TAutomationVariant>& args) const
{
    return ToObject()->Invoke(name, TInvokeKind::ikPropertyGet, args);
}

TAutomationVariant TAutomationVariant::CallMethod(std::u16string_view name,
                                                  const std::vector<TAutomationVariant>& args) const
{
    return ToObject()->Invoke(name, TInvokeKind::ikMethod, args);
}

// RaiseCast puts these names into its message, and the conversions pass their targets in the same
// wording, so both should change together.
std::u16string_view VariantKindName(TVariantKind kind)
{
    switch (kind) {
    case TVariantKind::vkEmpty:
        return u"Empty";
    case TVariantKind::vkNull:
        return u"Null";
    case TVariantKind::vkInteger:
        return u"Integer";
    case TVariantKind::vkText:
        return u"OleStr";
    case TVariantKind::vkDate:
        return u"Date";
    case TVariantKind::vkBool:
        return u"Boolean";
    case TVariantKind::vkObject:
        return u"Dispatch";
    }
    // Reached only by a value that matches none of the cases above.
    return u"Unknown";
}
