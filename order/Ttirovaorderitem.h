#pragma once

#include "order/Torderitem.h"
#include "order/Ttirovaproductitemlist.h"
#include "order/Ttirovareceiverlist.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace OrderItem {

// The record of an order-confirmation mail.
class TTirovaOrderItem : public TOrderItem
{
public:
    // The parts of the delivery-date block that a project can take as columns of their own.
    enum TDeliveryDateType
    {
        ddtDay = 0,
        ddtTime = 1,
        ddtNote = 2
    };
    using TDeliveryDateTypes = std::set<TDeliveryDateType>;
    using TDeliveryDates = std::map<TDeliveryDateType, std::u16string>;

    TTirovaOrderItem(double date, std::u16string number, std::u16string customerName, std::u16string customerYomi,
                     std::u16string customerPost, std::u16string customerAddress, std::u16string customerTel,
                     std::u16string customerEmailAddress, std::u16string paymentMethod, std::u16string pointMethod,
                     std::u16string deliveryMethod, std::u16string deliveryDate, std::u16string remarks,
                     std::u16string shopName, std::int32_t subtotal, std::int32_t tax, std::int32_t shippingCost,
                     std::int32_t deliveryCost, std::int32_t pointUse, std::int32_t total,
                     TTirovaProductItemList items);
    TTirovaOrderItem(const TTirovaOrderItem& other);

    bool Equals(const TOrderItem& other) const override;
    std::unique_ptr<TOrderItem> Clone() const override;
    std::u16string GetMaskedNumber(const TNumberMask& mask) const override { return MaskNumber(mask); }
    const TTirovaProductItemList* GetProductItemList() const override;
    std::u16string ToCommaText() const override { return ToVersionedCommaText(3); }
    // Version 1, 2 or 3; EArgumentException for any other.
    virtual std::u16string ToVersionedCommaText(std::int32_t version) const;

    // The wanted parts of the delivery-date block: day and time take one line each, in this order, the
    // note the rest; a part to which nothing was given has no entry.
    TDeliveryDates GetDeliveryDates(const TDeliveryDateTypes& wanted) const;

    const std::u16string& GetCustomerName() const { return m_customerName; }
    const std::u16string& GetCustomerYomi() const { return m_customerYomi; }
    const std::u16string& GetCustomerPost() const { return m_customerPost; }
    const std::u16string& GetCustomerAddress() const { return m_customerAddress; }
    const std::u16string& GetCustomerTel() const { return m_customerTel; }
    const std::u16string& GetCustomerEmailAddress() const { return m_customerEmailAddress; }
    const std::u16string& GetPaymentMethod() const { return m_paymentMethod; }
    const std::u16string& GetPointMethod() const { return m_pointMethod; }
    const std::u16string& GetDeliveryMethod() const { return m_deliveryMethod; }
    const std::u16string& GetDeliveryDate() const { return m_deliveryDate; }
    const std::u16string& GetRemarks() const { return m_remarks; }
    const std::u16string& GetShopName() const { return m_shopName; }
    std::int32_t GetSubtotal() const { return m_subtotal; }
    std::int32_t GetTax() const { return m_tax; }
    std::int32_t GetShippingCost() const { return m_shippingCost; }
    std::int32_t GetDeliveryCost() const { return m_deliveryCost; }
    std::int32_t GetPointUse() const { return m_pointUse; }
    std::int32_t GetTotal() const { return m_total; }
    const TTirovaReceiverList& GetReceivers() const { return m_receivers; }

private:
    std::u16string m_customerName;
    std::u16string m_customerYomi;
    std::u16string m_customerPost;
    std::u16string m_customerAddress;
    std::u16string m_customerTel;
    std::u16string m_customerEmailAddress;
    std::u16string m_paymentMethod;
    std::u16string m_pointMethod;
    std::u16string m_deliveryMethod;
    std::u16string m_deliveryDate;
    std::u16string m_remarks;
    std::u16string m_shopName;
    std::int32_t m_subtotal;
    std::int32_t m_tax;
    std::int32_t m_shippingCost;
    std::int32_t m_deliveryCost;
    std::int32_t m_pointUse;
    std::int32_t m_total;
    TTirovaReceiverList m_receivers;
};

// The comma text in which a project keeps the wanted delivery-date parts: "0", "1", "2" in this order.
std::u16string DeliveryDateTypesToString(const TTirovaOrderItem::TDeliveryDateTypes& types);
// Items other than 0, 1 and 2 are passed over.
TTirovaOrderItem::TDeliveryDateTypes DeliveryDateTypesFromString(const std::u16string& text);

} // namespace OrderItem
