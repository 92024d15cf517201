#pragma once

#include "order/Iproductitem.h"
#include "order/Ttirovawrappingitemlist.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace OrderItem {

// An option chosen for a product: its name and its value.
using TChoice = std::pair<std::u16string, std::u16string>;
using TChoices = std::vector<TChoice>;

// One product line of an order-confirmation mail.
class TTirovaProductItem : public IProductItem
{
public:
    // The points earned come before the ship-to texts here, and after them in the fields.
    TTirovaProductItem(std::u16string name, std::int32_t price, std::int32_t amount, std::int32_t total,
                       TChoices choices, std::u16string acquisitionPoint, std::u16string customerName,
                       std::u16string customerYomi, std::u16string customerPost, std::u16string customerAddress,
                       std::u16string customerTel, std::u16string customerGift, TTirovaWrappingItemList wrappings);

    bool Equals(const IProductItem& other) const override;
    std::unique_ptr<IProductItem> Clone() const override;
    std::u16string GetName() const override { return m_name; }
    std::u16string ToCommaText() const override;

    std::int32_t GetPrice() const { return m_price; }
    std::int32_t GetAmount() const { return m_amount; }
    std::int32_t GetTotal() const { return m_total; }
    const TChoices& GetChoices() const { return m_choices; }
    const std::u16string& GetCustomerName() const { return m_customerName; }
    const std::u16string& GetCustomerYomi() const { return m_customerYomi; }
    const std::u16string& GetCustomerPost() const { return m_customerPost; }
    const std::u16string& GetCustomerAddress() const { return m_customerAddress; }
    const std::u16string& GetCustomerTel() const { return m_customerTel; }
    const std::u16string& GetCustomerGift() const { return m_customerGift; }
    const std::u16string& GetAcquisitionPoint() const { return m_acquisitionPoint; }
    const TTirovaWrappingItemList& GetWrappings() const { return m_wrappings; }
    // The product code: the text in the ASCII parentheses that end the name; empty when there are none.
    std::u16string GetCode() const;

private:
    std::u16string m_name;
    std::int32_t m_price;
    std::int32_t m_amount;
    std::int32_t m_total;
    TChoices m_choices;
    std::u16string m_customerName;
    std::u16string m_customerYomi;
    std::u16string m_customerPost;
    std::u16string m_customerAddress;
    std::u16string m_customerTel;
    std::u16string m_customerGift;
    std::u16string m_acquisitionPoint;
    TTirovaWrappingItemList m_wrappings;
};

} // namespace OrderItem
