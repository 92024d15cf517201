/*
 * Splits a flat run of products into ship-to groups, relying on their order: a product with a
 * customer name opens a group, and the nameless ones after it join that group. The constructor
 * gathers borrowed pointers and finds the bounds of each group, and MakeReceiver copies the
 * products, so the result does not need the source list afterwards.
 */
#include "order/Ttirovareceiverlist.h"

namespace OrderItem {

TTirovaReceiverList::TTirovaReceiverList(const IProductItemList& products)
{
    std::vector<const TTirovaProductItem*> items;
    for (int i = 0; i < products.GetCount(); ++i) {
        if (const auto* item = dynamic_cast<const TTirovaProductItem*>(&products.GetItem(i))) {
            items.push_back(item);
        }
    }
    // Without this exit, items.size() - 1 below would wrap round for an empty list.
    if (items.empty()) {
        return;
    }
    std::size_t start = 0;
    // Names A, empty, B give the groups 0 to 1 and 2 to 2, both bounds included; the group still
    // open at the end is added after the loop.
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (!items[i]->GetCustomerName().empty()) {
            m_receivers.push_back(MakeReceiver(items, start, i - 1));
            start = i;
        }
    }
    m_receivers.push_back(MakeReceiver(items, start, items.size() - 1));
}

TTirovaReceiver TTirovaReceiverList::MakeReceiver(const std::vector<const TTirovaProductItem*>& items,
                                                  std::size_t first, std::size_t last)
{
    std::vector<std::unique_ptr<TTirovaProductItem>> products;
    for (std::size_t i = first; i <= last; ++i) {
        products.push_back(std::make_unique<TTirovaProductItem>(*items[i]));
    }
    const TTirovaProductItem& head = *items[first];
    // the group takes the wrappings of its last product
    return TTirovaReceiver(head.GetCustomerName(), head.GetCustomerYomi(), head.GetCustomerPost(),
                           head.GetCustomerAddress(), head.GetCustomerTel(), head.GetCustomerGift(),
                           TTirovaProductItemList(std::move(products)), items[last]->GetWrappings());
}

} // namespace OrderItem
