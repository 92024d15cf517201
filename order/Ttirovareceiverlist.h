#pragma once

#include "order/Iproductitemlist.h"
#include "order/Ttirovareceiver.h"

#include <boost/operators.hpp>

#include <vector>

namespace OrderItem {

// The products of an order grouped by ship-to: a new group begins at each product, but the first, that
// names a ship-to of its own.
class TTirovaReceiverList : private boost::equality_comparable<TTirovaReceiverList>
{
public:
    TTirovaReceiverList() = default;
    // the items must be TTirovaProductItem; others are passed over
    explicit TTirovaReceiverList(const IProductItemList& products);

    const std::vector<TTirovaReceiver>& Items() const { return m_receivers; }
    int GetCount() const { return static_cast<int>(m_receivers.size()); }

    bool operator==(const TTirovaReceiverList& other) const { return m_receivers == other.m_receivers; }

private:
    static TTirovaReceiver MakeReceiver(const std::vector<const TTirovaProductItem*>& items, std::size_t first,
                                        std::size_t last);

    std::vector<TTirovaReceiver> m_receivers;
};

} // namespace OrderItem
