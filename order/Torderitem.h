#pragma once

#include "order/Iproductitemlist.h"
#include "order/Tordertype.h"

#include <cstdint>
#include <memory>
#include <string>

namespace OrderItem {

// How GetMaskedNumber hides part of an order number: Mode 0 masks from the 17th character up to the
// last Count characters, Mode 1 masks the last Count characters.
struct TNumberMask
{
    std::int32_t Count = 0;
    std::int32_t Mode = 0;
};

// What the system keeps of one parsed order mail. A record does not change after construction.
class TOrderItem
{
public:
    virtual ~TOrderItem() = default;

    // one comparison for every pair of record classes, as for the products
    bool operator==(const TOrderItem& other) const { return Equals(other); }
    bool operator!=(const TOrderItem& other) const { return !Equals(other); }
    virtual bool Equals(const TOrderItem& other) const;
    // true when this record's date is later than the other's
    virtual bool operator>(const TOrderItem& other) const { return m_date > other.m_date; }
    virtual std::unique_ptr<TOrderItem> Clone() const = 0;
    virtual std::u16string GetMaskedNumber(const TNumberMask& mask) const = 0;
    // the record's own list, still owned by it
    virtual const IProductItemList* GetProductItemList() const { return m_items.get(); }
    virtual std::u16string ToCommaText() const;

    TOrderType GetType() const { return m_type; }
    // days since 1899-12-30 00:00, the fraction being the time of day; 0 when the mail gives none
    double GetDate() const { return m_date; }
    const std::u16string& GetNumber() const { return m_number; }
    const std::u16string& GetPref() const { return m_pref; }
    std::int32_t GetAmount() const { return m_amount; }
    const IProductItemList& GetItems() const { return *m_items; }

protected:
    // Keeps a clone of the list; the prefecture is taken from the address, which is not kept.
    TOrderItem(TOrderType type, double date, const std::u16string& number, const std::u16string& address,
               std::int32_t amount, const IProductItemList& items);
    // Keeps the list itself.
    TOrderItem(TOrderType type, double date, std::u16string number, const std::u16string& address, std::int32_t amount,
               std::unique_ptr<IProductItemList> items);
    TOrderItem(const TOrderItem&) = delete;
    TOrderItem& operator=(const TOrderItem&) = delete;

    std::u16string MaskNumber(const TNumberMask& mask) const;

private:
    void SetPref(const std::u16string& address);

    TOrderType m_type;
    double m_date;
    std::u16string m_number;
    std::u16string m_pref;
    std::int32_t m_amount;
    std::unique_ptr<IProductItemList> m_items;
};

// The prefecture at the start of an address (cut after 県, then 都, then 府, then 道), "---" when it has none.
std::u16string PrefectureOf(const std::u16string& address);

} // namespace OrderItem
