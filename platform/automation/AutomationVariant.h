#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class IAutomationObject;

// The kinds of value an automation variant holds.
enum class TVariantKind
{
    vkEmpty,
    vkNull,
    vkInteger,
    vkText,
    vkDate,
    vkBool,
    vkObject
};

// One value passed to or returned by an automation object: empty, null, a 32-bit integer, a text, a
// date (days since 1899-12-30, the time as the fraction), a bool or a reference to an object. An object
// reference is shared: the object lives while a variant refers to it.
class TAutomationVariant
{
public:
    TAutomationVariant() = default;
    static TAutomationVariant Null();
    static TAutomationVariant Integer(std::int32_t value);
    static TAutomationVariant Text(std::u16string value);
    static TAutomationVariant Date(double value);
    static TAutomationVariant Boolean(bool value);
    // A null pointer gives an empty variant.
    static TAutomationVariant Object(std::shared_ptr<IAutomationObject> object);

    TVariantKind Kind() const noexcept;
    bool IsEmpty() const noexcept { return Kind() == TVariantKind::vkEmpty; }
    bool IsObject() const noexcept { return Kind() == TVariantKind::vkObject; }

    // Conversions as the run-time library makes them; a value that does not convert raises
    // EVariantTypeCastError. Empty reads as "", 0 and false; null and objects convert to nothing else.
    std::u16string ToText() const;
    std::int32_t ToInt() const;
    double ToDate() const;
    bool ToBool() const;
    // Raises EVariantTypeCastError unless the variant holds an object.
    const std::shared_ptr<IAutomationObject>& ToObject() const;

    // Late-bound calls on the object the variant holds, by name. What the object raises passes on;
    // a variant without an object raises EVariantTypeCastError.
    TAutomationVariant GetProperty(std::u16string_view name, const std::vector<TAutomationVariant>& args = {}) const;
    TAutomationVariant CallMethod(std::u16string_view name, const std::vector<TAutomationVariant>& args = {}) const;

    // Same kind and value; objects are equal when they are the same object.
    bool operator==(const TAutomationVariant& other) const = default;

private:
    struct TNullValue
    {
        bool operator==(const TNullValue&) const = default;
    };
    struct TDateValue
    {
        double Value;
        bool operator==(const TDateValue&) const = default;
    };
    using TValue = std::variant<std::monostate, TNullValue, std::int32_t, std::u16string, TDateValue, bool,
                                std::shared_ptr<IAutomationObject>>;

    explicit TAutomationVariant(TValue value);
    [[noreturn]] void RaiseCast(std::u16string_view target) const;

    TValue m_value;
};

// The name of a kind as conversion errors give it ("Null", "OleStr", "Dispatch").
std::u16string_view VariantKindName(TVariantKind kind);
