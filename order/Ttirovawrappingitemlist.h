/*
 * Owns the wrappings by value, so copying the list copies the items, and comparing two lists
 * depends on the order of the items.
 */
#pragma once

#include "order/Ttirovawrappingitem.h"

#include <boost/operators.hpp>

#include <string>
#include <vector>

namespace OrderItem {

// The gift wrappings of a product, in the order of the mail.
class TTirovaWrappingItemList : private boost::equality_comparable<TTirovaWrappingItemList>
{
public:
    TTirovaWrappingItemList() = default;
    explicit TTirovaWrappingItemList(std::vector<TTirovaWrappingItem> items);

    const std::vector<TTirovaWrappingItem>& Items() const { return m_items; }
    int GetCount() const { return static_cast<int>(m_items.size()); }

    // The sizes and the items at each position must match; boost::equality_comparable adds the !=
    // operator.
    bool operator==(const TTirovaWrappingItemList& other) const { return m_items == other.m_items; }
    std::u16string ToCommaText() const;

private:
    std::vector<TTirovaWrappingItem> m_items;
};

} // namespace OrderItem
