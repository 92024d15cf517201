#pragma once

#include "mail/Tbasicmail.h"
#include "order/Ttirovacancelitem.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

// Reads the marketplace's cancellation mails in their three layouts, told apart by the first line that
// holds one of the markers "注文番号:", "[受注番号]" and "[受付番号]".
namespace TTirovaCancelParser {

// The product under construction in the item block of the full layout.
struct TItemData
{
    std::u16string Name;
    std::u16string Price;
    std::u16string Amount;
    std::u16string Total;
    std::u16string CustomerName;
    std::u16string CustomerPost;
    std::u16string CustomerAddress;
    std::u16string CustomerTel;
};

// Nothing when the layout rejects the mail; EArgumentException when no line holds a marker.
std::unique_ptr<OrderItem::TTirovaCancelItem> Parse(const TBasicMail& mail);
// The products of the lines between the separator and the asterisks; nothing outside them is read.
std::vector<std::unique_ptr<OrderItem::TTirovaCancelProductItem>> ParseItems(std::span<const std::u16string> lines);

} // namespace TTirovaCancelParser
