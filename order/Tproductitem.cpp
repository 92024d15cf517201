/*
 * Compares and copies products by name alone; an item of an unrelated class is unequal, since the
 * cast to TProductItem then gives null.
 */
#include "order/Tproductitem.h"

namespace OrderItem {

TProductItem::TProductItem(const std::u16string& name)
    : m_name(name)
{
}

bool TProductItem::Equals(const IProductItem& other) const
{
    const auto* item = dynamic_cast<const TProductItem*>(&other);
    return item != nullptr && m_name == item->m_name;
}

std::unique_ptr<IProductItem> TProductItem::Clone() const
{
    return std::make_unique<TProductItem>(*this);
}

} // namespace OrderItem
