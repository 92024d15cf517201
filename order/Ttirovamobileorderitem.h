#pragma once

#include "order/Torderitem.h"

#include <string>

namespace OrderItem {

// The record of a mobile-order mail: it gives the order of its number the buyer's mail address.
class TTirovaMobileOrderItem : public TOrderItem
{
public:
    TTirovaMobileOrderItem(const std::u16string& number, const std::u16string& customerEmailAddress);
    TTirovaMobileOrderItem(const TTirovaMobileOrderItem& other);

    bool Equals(const TOrderItem& other) const override;
    std::unique_ptr<TOrderItem> Clone() const override;
    std::u16string GetMaskedNumber(const TNumberMask& mask) const override { return MaskNumber(mask); }
    std::u16string ToCommaText() const override;

    const std::u16string& GetCustomerEmailAddress() const { return m_customerEmailAddress; }

private:
    std::u16string m_customerEmailAddress;
};

} // namespace OrderItem
