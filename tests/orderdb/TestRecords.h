/*
 * Builds order and cancellation records for the store tests from a few settable values, so that a
 * test spells out just what it checks. A test fills a TOrder, with products chained from
 * Product(), and MakeOrder turns it into the record the store takes; MakeCancel does the same for
 * a cancellation. The remaining cells are fixed, and tests compare many of them literally, so a
 * changed default breaks expectations elsewhere.
 */
#pragma once

#include "order/Ttirovacancelitem.h"
#include "order/Ttirovaorderitem.h"

#include "common/DateTime.h"

#include <memory>
#include <string>
#include <vector>

// Records as the parsers make them, with only what a test sets apart from plain defaults.
namespace TestRecords {
using namespace OrderItem;

// Product(u"name").Choices(...).ShipTo(...): a non-empty ship-to name begins a new ship-to group, but for the
// first product.
struct TProduct
{
    // The tests read the text in the brackets back as the product's code, here P-1; a name without
    // brackets gives an empty code.
    std::u16string name = u"商品 (P-1)";
    std::int32_t price = 1000;
    std::int32_t amount = 1;
    TChoices choices;
    std::u16string shipTo;
    std::vector<TTirovaWrappingItem> wrappings;

    // The count falls back to 1, so a later Price(500) also undoes the amount of an earlier
    // Price(1980, 2).
    TProduct& Price(std::int32_t value, std::int32_t count = 1)
    {
        price = value;
        amount = count;
        return *this;
    }
    TProduct& Choices(TChoices value)
    {
        choices = std::move(value);
        return *this;
    }
    TProduct& ShipTo(std::u16string value)
    {
        shipTo = std::move(value);
        return *this;
    }
    TProduct& Wrappings(std::vector<TTirovaWrappingItem> value)
    {
        wrappings = std::move(value);
        return *this;
    }
};

inline TProduct Product(std::u16string name = u"商品 (P-1)")
{
    TProduct product;
    product.name = std::move(name);
    return product;
}

struct TOrder
{
    std::u16string number = u"100-0001";
    TDateTime date = EncodeDateTime(2024, 1, 5, 9, 7, 30);
    std::u16string email = u"buyer@example.jp";
    std::u16string address = u"東京都千代田区千代田1-1";
    std::u16string deliveryDate;
    std::int32_t deliveryCost = 330;
    // One default product, so an order without products needs an explicit empty list.
    std::vector<TProduct> products = {TProduct{}};
};

inline TTirovaOrderItem MakeOrder(const TOrder& order)
{
    std::vector<std::unique_ptr<TTirovaProductItem>> items;
    for (const auto& p : order.products) {
        // Price(1980, 2) gives a row total of 3960. The ship-to name decides for the other ship-to
        // cells: they are filled or empty together with it.
        items.push_back(std::make_unique<TTirovaProductItem>(
            p.name, p.price, p.amount, p.price * p.amount, p.choices, u"10", p.shipTo, p.shipTo.empty() ? u"" : u"ヨミ",
            p.shipTo.empty() ? u"" : u"〒530-0001", p.shipTo.empty() ? u"" : u"大阪府大阪市北区梅田1-1",
            p.shipTo.empty() ? u"" : u"06-1111-2222", u"", TTirovaWrappingItemList(p.wrappings)));
    }
    // The total stays 1910 whatever the products and the delivery cost are; the defaults add up to
    // it: 1000 + 80 + 500 + 330 + 0.
    return TTirovaOrderItem(order.date, order.number, u"山田 太郎", u"ヤマダ タロウ", u"〒100-0001", order.address,
                            u"03-1234-5678", order.email, u"代金引換", u"利用しない", u"宅配便", order.deliveryDate,
                            u"", u"テストショップ", 1000, 80, 500, order.deliveryCost, 0, 1910,
                            TTirovaProductItemList(std::move(items)));
}

struct TCancelProduct
{
    std::u16string name;
    std::u16string price = u"1,000";
};

inline TTirovaCancelItem MakeCancel(const std::u16string& number, const std::vector<TCancelProduct>& products,
                                    const std::u16string& total = u"1,500")
{
    std::vector<std::unique_ptr<TTirovaCancelProductItem>> items;
    for (const auto& p : products) {
        // The amount is fixed at 1, so the price serves as the row total as well.
        items.push_back(std::make_unique<TTirovaCancelProductItem>(p.name, p.price, u"1", p.price, u"山田 花子",
                                                                   u"〒530-0001", u"大阪府", u"06-1111-2222"));
    }
    // The line breaks around the delivery date are for the store to strip: the tests expect 1月10日
    // in the table.
    return TTirovaCancelItem(EncodeDateTime(2024, 1, 6, 10, 0, 0), number, u"山田 太郎", u"〒100-0001",
                             u"東京都千代田区", u"03-1234-5678", u"buyer@example.jp", u"代金引換", u"利用しない",
                             u"宅配便", u"\r\n1月10日\r\n", u"", u"テストショップ", u"80", u"500", u"0", total,
                             TTirovaCancelProductItemList(std::move(items)));
}
} // namespace TestRecords
