/*
 * Keeps a cancelled order as the base record plus the texts of its notice. The constructors fill
 * it to different depths, and a field that a constructor does not receive stays empty. Equality
 * and the comma text are inherited, so two records that differ only in the fields declared here
 * compare equal, and those fields do not appear in the comma text.
 */
#pragma once

#include "order/Torderitem.h"
#include "order/Ttirovaproductitemlist.h"

#include <string>
#include <vector>

namespace OrderItem {

// The record of a cancellation mail; its money fields are the texts of the mail.
class TTirovaCancelItem : public TOrderItem
{
public:
    // The full notice with products and totals.
    TTirovaCancelItem(double date, const std::u16string& number, const std::u16string& customerName,
                      const std::u16string& customerPost, const std::u16string& customerAddress,
                      const std::u16string& customerTel, const std::u16string& customerEmailAddress,
                      const std::u16string& paymentMethod, const std::u16string& pointMethod,
                      const std::u16string& deliveryMethod, const std::u16string& deliveryDate,
                      const std::u16string& remarks, const std::u16string& shopName, const std::u16string& tax,
                      const std::u16string& shippingCost, const std::u16string& pointUse, const std::u16string& total,
                      const TTirovaCancelProductItemList& items);
    // The notice without products.
    TTirovaCancelItem(double date, const std::u16string& number, const std::u16string& customerEmailAddress,
                      const std::u16string& paymentMethod, const std::u16string& pointMethod,
                      const std::u16string& deliveryMethod, const std::u16string& remarks,
                      const std::u16string& shopName);
    // The short notice that names its products only.
    TTirovaCancelItem(const std::u16string& number, const std::u16string& customerEmailAddress,
                      const std::u16string& shopName, const std::vector<std::u16string>& productNames);

    // Gives the caller a separate record to own, with its own product list.
    std::unique_ptr<TOrderItem> Clone() const override;
    // Masks a copy; the stored number stays whole.
    std::u16string GetMaskedNumber(const TNumberMask& mask) const override { return MaskNumber(mask); }
    // Returns the base's list under its concrete class. The record still owns it, so the pointer
    // must not be deleted or used after the record is gone.
    const TTirovaCancelProductItemList* GetProductItemList() const override;

    const std::u16string& GetCustomerName() const { return m_customerName; }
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
    const std::u16string& GetTax() const { return m_tax; }
    const std::u16string& GetShippingCost() const { return m_shippingCost; }
    const std::u16string& GetPointUse() const { return m_pointUse; }
    const std::u16string& GetTotal() const { return m_total; }

private:
    std::u16string m_customerName;
    std::u16string m_customerPost;
    // The whole address, of which the base keeps the prefecture only; without it Clone could not
    // derive the prefecture again.
    std::u16string m_customerAddress;
    std::u16string m_customerTel;
    // Set by every constructor, as is m_shopName.
    std::u16string m_customerEmailAddress;
    // Set by the two longer constructors, like the point method, the delivery method and the
    // remarks.
    std::u16string m_paymentMethod;
    std::u16string m_pointMethod;
    std::u16string m_deliveryMethod;
    // Set by the full constructor only, like the customer's name, postal code, address and
    // telephone.
    std::u16string m_deliveryDate;
    std::u16string m_remarks;
    std::u16string m_shopName;
    // The four money texts are set by the full constructor only and may still contain thousands
    // separators; convert them before calculating.
    std::u16string m_tax;
    std::u16string m_shippingCost;
    // Counts towards the record's amount together with m_total, so a change in how either text is
    // written also affects GetAmount.
    std::u16string m_pointUse;
    std::u16string m_total;
};

} // namespace OrderItem
