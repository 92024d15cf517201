/*
 * Turns names into products, one per name in the same order, duplicates and empty names included,
 * and hands their ownership to the base list at construction.
 */
#include "order/Tproductitemlist.h"

namespace OrderItem {
namespace {

std::vector<std::unique_ptr<TProductItem>> MakeItems(const std::vector<std::u16string>& names)
{
    std::vector<std::unique_ptr<TProductItem>> items;
    items.reserve(names.size());
    for (const auto& name : names) {
        items.push_back(std::make_unique<TProductItem>(name));
    }
    return items;
}

} // namespace

TProductItemList::TProductItemList(const std::vector<std::u16string>& names)
    : TTirovaProductItemListBase<TProductItem>(MakeItems(names))
{
}

} // namespace OrderItem
