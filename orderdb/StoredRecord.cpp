#include "orderdb/StoredRecord.h"

#include "orderdb/StoredText.h"

#include "common/TutilityText.h"
#include "base/Utf.h"
#include "order/OrderParser.h"

#include <initializer_list>
#include <string_view>

using namespace OrderItem;

namespace {
// the texts of a row, each read where it stands
using TTexts = std::initializer_list<std::u16string_view>;
} // namespace

TStoredRecord::TStoredRecord(TKind kind, std::u16string number)
    : m_kind(kind)
    , m_number(std::move(number))
{
}

void TStoredRecord::BeginRow(TTable table)
{
    m_rows.push_back({table, static_cast<std::uint32_t>(m_values.size()), 0});
}

void TStoredRecord::AddText(std::u16string_view text)
{
    const auto offset = static_cast<std::uint32_t>(m_texts.size());
    // as the store writes any text: a surrogate half without its partner becomes U+FFFD
    AppendUtf8(m_texts, text, "\xEF\xBF\xBD");
    m_values.push_back({TValue::TType::vtText, 0, offset, static_cast<std::uint32_t>(m_texts.size() - offset)});
    ++m_rows.back().count;
}

void TStoredRecord::AddInteger(std::int64_t value)
{
    m_values.push_back({TValue::TType::vtInteger, value, 0, 0});
    ++m_rows.back().count;
}

void TStoredRecord::AddFirstRowId()
{
    m_values.push_back({TValue::TType::vtFirstRowId, 0, 0, 0});
    ++m_rows.back().count;
}

TStoredRecord TStoredRecord::Order(const TTirovaOrderItem& record, const TCsvLayout& layout)
{
    TStoredRecord stored(TKind::rkOrder, record.GetNumber());
    const TTirovaOrderItem::TDeliveryDates parts = record.GetDeliveryDates(layout.deliveryDateTypes);
    const auto part = [&](TTirovaOrderItem::TDeliveryDateType type) {
        const auto found = parts.find(type);
        return found != parts.end() ? std::u16string_view(found->second) : std::u16string_view();
    };
    stored.BeginRow(TTable::tbOrders);
    const std::u16string date = StoredText::FormatDate(record.GetDate());
    const std::u16string deliveryDate = OrderParser::Trim(record.GetDeliveryDate());
    for (const std::u16string_view text :
         TTexts{record.GetNumber(), date, record.GetCustomerName(), record.GetCustomerYomi(), record.GetCustomerPost(),
                record.GetCustomerAddress(), record.GetCustomerEmailAddress(), record.GetPref(),
                record.GetCustomerTel(), record.GetPaymentMethod(), record.GetPointMethod(), record.GetDeliveryMethod(),
                deliveryDate, part(TTirovaOrderItem::ddtDay), part(TTirovaOrderItem::ddtTime),
                part(TTirovaOrderItem::ddtNote), record.GetRemarks(), record.GetShopName()})
        stored.AddText(text);
    for (const std::int32_t value :
         {record.GetSubtotal(), record.GetTax(), record.GetShippingCost(), record.GetDeliveryCost(),
          record.GetPointUse(), record.GetTotal(), record.GetAmount()})
        stored.AddInteger(value);

    // the wrappings of the first ship-to group only
    const TTirovaReceiverList& receivers = record.GetReceivers();
    if (receivers.GetCount() > 0) {
        const TTirovaWrappingItemList& wrappings = receivers.Items().front().GetWrappings();
        for (int i = 0; i < wrappings.GetCount(); ++i) {
            const TTirovaWrappingItem& item = wrappings.Items()[static_cast<std::size_t>(i)];
            stored.BeginRow(TTable::tbWrappings);
            stored.AddText(record.GetNumber());
            stored.AddInteger(i);
            stored.AddText(item.GetClassification());
            stored.AddText(item.GetName());
            stored.AddInteger(item.GetPrice());
            stored.AddInteger(item.GetAmount());
            stored.AddInteger(item.GetTotal());
        }
    }

    const TTirovaProductItemList& list = *record.GetProductItemList();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TTirovaProductItem& item = list.GetItem(i);
        stored.BeginRow(TTable::tbProducts);
        stored.AddText(record.GetNumber());
        stored.AddInteger(i);
        stored.AddText(item.GetName());
        stored.AddText(item.GetCode());
        stored.AddInteger(item.GetPrice());
        stored.AddInteger(item.GetAmount());
        stored.AddInteger(item.GetTotal());
        for (const std::u16string_view text :
             TTexts{item.GetCustomerName(), item.GetCustomerYomi(), item.GetCustomerPost(), item.GetCustomerAddress(),
                    item.GetCustomerTel(), item.GetCustomerGift(), item.GetAcquisitionPoint()})
            stored.AddText(text);
        const TChoices& choices = item.GetChoices();
        for (std::size_t j = 0; j < choices.size(); ++j) {
            stored.BeginRow(TTable::tbProductChoices);
            stored.AddText(record.GetNumber());
            stored.AddInteger(i);
            stored.AddInteger(static_cast<std::int64_t>(j));
            stored.AddText(TUtility::ToZenkaku(choices[j].first));
            stored.AddText(choices[j].second);
        }
    }
    return stored;
}

TStoredRecord TStoredRecord::MobileOrder(const TTirovaMobileOrderItem& record)
{
    TStoredRecord stored(TKind::rkMobileOrder, record.GetNumber());
    if (TUtility::Trim(record.GetCustomerEmailAddress()).empty())
        return stored;
    stored.BeginRow(TTable::tbMobileEmailAddresses);
    stored.AddText(record.GetNumber());
    stored.AddText(record.GetCustomerEmailAddress());
    return stored;
}

TStoredRecord TStoredRecord::Cancel(const TTirovaCancelItem& record)
{
    TStoredRecord stored(TKind::rkCancel, record.GetNumber());
    stored.BeginRow(TTable::tbCancelOrders);
    for (const std::u16string& text :
         {record.GetNumber(), StoredText::FormatDate(record.GetDate()), record.GetCustomerName(),
          record.GetCustomerPost(), record.GetCustomerAddress(), record.GetCustomerEmailAddress(),
          record.GetCustomerTel(), record.GetPaymentMethod(), record.GetPointMethod(), record.GetDeliveryMethod(),
          OrderParser::Trim(record.GetDeliveryDate()), record.GetRemarks(), record.GetShopName(), record.GetTax(),
          record.GetShippingCost(), record.GetPointUse(), record.GetTotal()})
        stored.AddText(text);
    // the products of a cancellation mail are those of its own row, also when another mail has the same order
    // number
    const TTirovaCancelProductItemList& list = *record.GetProductItemList();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TTirovaCancelProductItem& item = list.GetItem(i);
        stored.BeginRow(TTable::tbCancelProducts);
        stored.AddText(record.GetNumber());
        stored.AddInteger(i);
        for (const std::u16string& text :
             {item.GetName(), item.GetPrice(), item.GetAmount(), item.GetTotal(), item.GetCustomerName(),
              item.GetCustomerPost(), item.GetCustomerAddress(), item.GetCustomerTel()})
            stored.AddText(text);
        stored.AddFirstRowId();
    }
    return stored;
}
