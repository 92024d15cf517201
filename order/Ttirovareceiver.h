/*
 * Carries the ship-to texts, products and wrappings of one group as a value that is filled at
 * construction and then read. The getters hand out references into the object instead of copies.
 */
#pragma once

#include "order/Ttirovaproductitemlist.h"
#include "order/Ttirovawrappingitemlist.h"

#include <boost/operators.hpp>

#include <string>

namespace OrderItem {

// One ship-to group of an order: the address and its own copies of the products sent there.
class TTirovaReceiver : private boost::equality_comparable<TTirovaReceiver>
{
public:
    TTirovaReceiver(const std::u16string& customerName, const std::u16string& customerYomi,
                    const std::u16string& customerPost, const std::u16string& customerAddress,
                    const std::u16string& customerTel, const std::u16string& customerGift,
                    TTirovaProductItemList products, TTirovaWrappingItemList wrappings);

    // This reference and those from the getters below are good only while the receiver lives and
    // is not assigned to.
    const std::u16string& GetCustomerName() const { return m_customerName; }
    const std::u16string& GetCustomerYomi() const { return m_customerYomi; }
    const std::u16string& GetCustomerPost() const { return m_customerPost; }
    const std::u16string& GetCustomerAddress() const { return m_customerAddress; }
    const std::u16string& GetCustomerTel() const { return m_customerTel; }
    const std::u16string& GetCustomerGift() const { return m_customerGift; }
    const TTirovaProductItemList& GetProducts() const { return m_products; }
    const TTirovaWrappingItemList& GetWrappings() const { return m_wrappings; }

    // boost::equality_comparable builds the != operator from this one.
    bool operator==(const TTirovaReceiver& other) const;

private:
    std::u16string m_customerName;
    std::u16string m_customerYomi;
    std::u16string m_customerPost;
    std::u16string m_customerAddress;
    std::u16string m_customerTel;
    std::u16string m_customerGift;
    // Owns its items, so copying a receiver clones every product in it.
    TTirovaProductItemList m_products;
    // Held beside the wrappings that each product in m_products still carries itself.
    TTirovaWrappingItemList m_wrappings;
};

} // namespace OrderItem
