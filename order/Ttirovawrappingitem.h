/*
 * Holds one wrapping as a value whose fields are set by the constructor and read through getters,
 * with no link back to its product.
 */
#pragma once

#include <cstdint>
#include <string>

namespace OrderItem {

// One gift wrapping listed after a product.
class TTirovaWrappingItem
{
public:
    TTirovaWrappingItem(const std::u16string& classification, const std::u16string& name, std::int32_t price,
                        std::int32_t amount, std::int32_t total);

    const std::u16string& GetClassification() const { return m_classification; }
    const std::u16string& GetName() const { return m_name; }
    std::int32_t GetPrice() const { return m_price; }
    std::int32_t GetAmount() const { return m_amount; }
    std::int32_t GetTotal() const { return m_total; }

    // Defaulted, so it compares the members in declaration order and takes in a field added later
    // without further work.
    bool operator==(const TTirovaWrappingItem& other) const = default;
    std::u16string ToCommaText() const;

private:
    std::u16string m_classification;
    std::u16string m_name;
    std::int32_t m_price;
    std::int32_t m_amount;
    std::int32_t m_total;
};

} // namespace OrderItem
