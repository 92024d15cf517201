#pragma once

#include "mail/Tbasicmail.h"
#include "order/Ttirovamobileorderitem.h"
#include "order/Ttirovaorderitem.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Reads the marketplace's order-confirmation and mobile-order mails. A mail that cannot be read gives
// no record.
namespace TTirovaOrderParser {

// The product under construction inside the item block.
struct TItemData
{
    std::u16string Name;
    std::int32_t Price = 0;
    std::int32_t Amount = 0;
    std::int32_t Total = 0;
    std::u16string CustomerName;
    std::u16string CustomerYomi;
    std::u16string CustomerPost;
    std::u16string CustomerAddress;
    std::u16string CustomerTel;
    std::u16string CustomerGift;
    OrderItem::TChoices Choices;
    std::u16string AcquisitionPoint;
    std::vector<OrderItem::TTirovaWrappingItem> Wrappings;
};

std::unique_ptr<OrderItem::TTirovaOrderItem> Parse(const TBasicMail& mail);
std::unique_ptr<OrderItem::TTirovaMobileOrderItem> ParseMobile(const TBasicMail& mail);
// The products of the lines between the separator and the asterisks; nothing outside them is read.
std::vector<std::unique_ptr<OrderItem::TTirovaProductItem>> ParseItems(std::span<const std::u16string> lines);

} // namespace TTirovaOrderParser
