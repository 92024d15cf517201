#pragma once

#include "order/Tproductitem.h"
#include "order/Ttirovaproductitemlistbase.h"

#include <string>
#include <vector>

namespace OrderItem {

// A list of products known by their names only; the mobile-order record carries an empty one.
class TProductItemList : public TTirovaProductItemListBase<TProductItem>
{
public:
    TProductItemList() = default;
    explicit TProductItemList(const std::vector<std::u16string>& names);

    std::unique_ptr<IProductItemList> Clone() const override { return std::make_unique<TProductItemList>(*this); }
};

} // namespace OrderItem
