/*
 * Holds a product that consists of a single name, copied at construction; the same text, without
 * any quoting, also serves as its comma text.
 */
#pragma once

#include "order/Iproductitem.h"

#include <string>

namespace OrderItem {

// A product known by its name only.
class TProductItem : public IProductItem
{
public:
    explicit TProductItem(const std::u16string& name);

    bool Equals(const IProductItem& other) const override;
    std::unique_ptr<IProductItem> Clone() const override;
    std::u16string GetName() const override { return m_name; }
    std::u16string ToCommaText() const override { return m_name; }

private:
    std::u16string m_name;
};

} // namespace OrderItem
