/*
 * Declares a product value that is filled once by its constructor and then read through getters,
 * as it has no setters. Code that holds just an IProductItem reaches it through the overrides,
 * while price, quantity and customer details need the concrete type.
 */
#pragma once

#include "order/Iproductitem.h"

#include <string>

namespace OrderItem {

// One product line of a cancellation mail; price, quantity and total are the texts of the mail.
class TTirovaCancelProductItem : public IProductItem
{
public:
    // All eight parameters have the same type, so swapped arguments still compile; check the order
    // at the call.
    TTirovaCancelProductItem(const std::u16string& name, const std::u16string& price, const std::u16string& amount,
                             const std::u16string& total, const std::u16string& customerName,
                             const std::u16string& customerPost, const std::u16string& customerAddress,
                             const std::u16string& customerTel);

    bool Equals(const IProductItem& other) const override;
    std::unique_ptr<IProductItem> Clone() const override;
    std::u16string GetName() const override { return m_name; }
    std::u16string ToCommaText() const override;

    // These getters return references into the item, valid only while it lives, whereas GetName
    // returns a copy.
    const std::u16string& GetPrice() const { return m_price; }
    const std::u16string& GetAmount() const { return m_amount; }
    const std::u16string& GetTotal() const { return m_total; }
    const std::u16string& GetCustomerName() const { return m_customerName; }
    const std::u16string& GetCustomerPost() const { return m_customerPost; }
    const std::u16string& GetCustomerAddress() const { return m_customerAddress; }
    const std::u16string& GetCustomerTel() const { return m_customerTel; }

private:
    std::u16string m_name;
    std::u16string m_price;
    std::u16string m_amount;
    std::u16string m_total;
    std::u16string m_customerName;
    std::u16string m_customerPost;
    std::u16string m_customerAddress;
    std::u16string m_customerTel;
};

} // namespace OrderItem
