#pragma once

#include "order/Iproductitemlist.h"

#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <vector>

namespace OrderItem {

// An owning list of products of one item class T, in insertion order; copies clone every item.
template <class T> class TTirovaProductItemListBase : public IProductItemList
{
public:
    TTirovaProductItemListBase() = default;
    explicit TTirovaProductItemListBase(std::vector<std::unique_ptr<T>> items)
        : m_items(std::move(items))
    {
    }
    TTirovaProductItemListBase(const TTirovaProductItemListBase& other)
        : IProductItemList(other)
        , m_items(CloneItems(other.m_items))
    {
    }
    TTirovaProductItemListBase& operator=(const TTirovaProductItemListBase& other)
    {
        if (this != &other) {
            m_items = CloneItems(other.m_items);
        }
        return *this;
    }
    TTirovaProductItemListBase(TTirovaProductItemListBase&&) noexcept = default;
    TTirovaProductItemListBase& operator=(TTirovaProductItemListBase&&) noexcept = default;

    int GetCount() const override { return static_cast<int>(m_items.size()); }

    const T& GetItem(int index) const override
    {
        // a negative index is compared as unsigned, as the standard vector's bounds test does
        if (static_cast<std::size_t>(static_cast<unsigned>(index)) >= m_items.size()) {
            throw std::out_of_range("invalid vector<T> subscript");
        }
        return *m_items[static_cast<std::size_t>(index)];
    }

    bool Equals(const IProductItemList& other) const override
    {
        if (this == &other) {
            return true;
        }
        if (typeid(*this) != typeid(other)) {
            return false;
        }
        const auto& list = static_cast<const TTirovaProductItemListBase&>(other);
        if (m_items.size() != list.m_items.size()) {
            return false;
        }
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (*m_items[i] != *list.m_items[i]) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<IProductItemList> Clone() const override
    {
        return std::make_unique<TTirovaProductItemListBase>(*this);
    }

    static std::vector<std::unique_ptr<T>> CloneItems(const std::vector<std::unique_ptr<T>>& items)
    {
        std::vector<std::unique_ptr<T>> copies;
        copies.reserve(items.size());
        for (const auto& item : items) {
            // Clone of an item gives an item of its own class
            copies.emplace_back(static_cast<T*>(item->Clone().release()));
        }
        return copies;
    }

    // The items of the list, still owned by it.
    const std::vector<std::unique_ptr<T>>& Items() const { return m_items; }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

} // namespace OrderItem
