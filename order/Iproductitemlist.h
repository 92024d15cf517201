#pragma once

#include "order/Iproductitem.h"

#include <boost/operators.hpp>

#include <memory>

namespace OrderItem {

// The products of an order record; a list owns its items.
class IProductItemList : private boost::equality_comparable<IProductItemList>
{
public:
    virtual ~IProductItemList() = default;
    virtual int GetCount() const = 0;
    // the item itself, still owned by the list; std::out_of_range for an index outside 0 to count - 1
    virtual const IProductItem& GetItem(int index) const = 0;
    bool operator==(const IProductItemList& other) const { return Equals(other); }
    virtual bool Equals(const IProductItemList& other) const = 0;
    virtual std::unique_ptr<IProductItemList> Clone() const = 0;

protected:
    IProductItemList() = default;
    IProductItemList(const IProductItemList&) = default;
    IProductItemList& operator=(const IProductItemList&) = default;
};

} // namespace OrderItem
