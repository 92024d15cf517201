/*
 * Builds a ship-to group from finished parts and compares two groups by value. The texts are
 * copied from the caller, while the product and wrapping lists arrive by value and are moved in,
 * so the products are not cloned again here.
 */
#include "order/Ttirovareceiver.h"

#include <utility>

namespace OrderItem {

TTirovaReceiver::TTirovaReceiver(const std::u16string& customerName, const std::u16string& customerYomi,
                                 const std::u16string& customerPost, const std::u16string& customerAddress,
                                 const std::u16string& customerTel, const std::u16string& customerGift,
                                 TTirovaProductItemList products, TTirovaWrappingItemList wrappings)
    : m_customerName(customerName)
    , m_customerYomi(customerYomi)
    , m_customerPost(customerPost)
    , m_customerAddress(customerAddress)
    , m_customerTel(customerTel)
    , m_customerGift(customerGift)
    , m_products(std::move(products))
    , m_wrappings(std::move(wrappings))
{
}

// The six ship-to texts are compared before the products and wrappings, so a difference in them
// skips the costlier lists.
bool TTirovaReceiver::operator==(const TTirovaReceiver& other) const
{
    return m_customerName == other.m_customerName && m_customerYomi == other.m_customerYomi
        && m_customerPost == other.m_customerPost && m_customerAddress == other.m_customerAddress
        && m_customerTel == other.m_customerTel && m_customerGift == other.m_customerGift
        && m_products == other.m_products && m_wrappings == other.m_wrappings;
}

} // namespace OrderItem
