#pragma once

#include <boost/operators.hpp>

#include <memory>
#include <string>

namespace OrderItem {

// One product of an order record.
class IProductItem : private boost::equality_comparable<IProductItem>
{
public:
    virtual ~IProductItem() = default;
    // one comparison for every pair of item classes: a member operator== per class would make the
    // comparison of two different classes ambiguous
    bool operator==(const IProductItem& other) const { return Equals(other); }
    virtual bool Equals(const IProductItem& other) const = 0;
    virtual std::unique_ptr<IProductItem> Clone() const = 0;
    virtual std::u16string GetName() const = 0;
    virtual std::u16string ToCommaText() const = 0;

protected:
    IProductItem() = default;
    IProductItem(const IProductItem&) = default;
    IProductItem& operator=(const IProductItem&) = default;
};

} // namespace OrderItem
