#pragma once

#include "mail/Tbasicmail.h"
#include "order/Ttirovaproductitem.h"
#include "order/Ttirovawrappingitem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The line operations that the parsers of the marketplace's mails share. A line begins with a heading
// when the heading stands at its start; comparisons are exact, case and width significant.
namespace OrderParser {

// Leading and trailing characters up to U+0020 removed, control characters included.
std::u16string Trim(std::u16string_view text);
bool BeginsWith(std::u16string_view line, std::u16string_view heading);

// The rest of the line after the heading, trimmed; empty when the line does not begin with it.
std::u16string GetHeadingValue(std::u16string_view heading, std::u16string_view line);
// The trimmed text as a date-time (yyyy/m/d or yyyy-m-d, optionally h:nn[:ss]); false when it is none.
bool TryParseDateTime(std::u16string_view text, double& result);
// The lines from index up to the first line that begins with the stop heading, each followed by CR LF,
// trimmed when asked. On return index designates the stop line, or the number of lines when there is none.
std::u16string GetBlockText(std::span<const std::u16string> lines, std::u16string_view stopHeading, std::size_t& index,
                            bool trim);
// "name (kana) 様" gives the name and the kana; "name 様" the name and an empty kana; no 様, two empty texts.
std::pair<std::u16string, std::u16string> SplitNameAndKana(std::u16string_view value);
// The postal code before the first blank and the address after it; without a blank all is the address.
std::pair<std::u16string, std::u16string> SplitPostAndAddress(std::u16string_view value);
// False when the line does not begin with the label; otherwise the amount before "(円)" without its
// thousands separators, 0 when it does not read as a number.
bool TryParseYen(std::u16string_view line, std::u16string_view label, std::int32_t& amount);
// The values of the "TO:" header; none when the mail has none.
std::vector<std::u16string> GetToValues(const THeaderMap& headers);
// The address of the first mailbox of the "TO:" header.
std::u16string GetToAddress(const std::vector<std::u16string>& values);
// The text after the first start marker (all of the line without one), cut before the first end marker
// (TUtility::GetRangeText).
std::u16string GetTextBetween(std::u16string_view line, std::u16string_view startMarker, std::u16string_view endMarker);
// The texts before and after the first ":"; without one, an empty name and the whole line.
OrderItem::TChoice SplitChoice(std::u16string_view line);

struct TPriceLine
{
    std::int32_t Price = 0;
    std::int32_t Amount = 0;
    std::int32_t Total = 0;
};
// "価格  1,980(円) x 2(個) = 3,960(円)"
TPriceLine ParsePriceLine(std::u16string_view line);
// "(kind:name)" then "価格  300(円) x 1(個) = 300(円)"; nothing when either line does not match.
std::optional<OrderItem::TTirovaWrappingItem> ParseWrapping(std::u16string_view kindLine,
                                                            std::u16string_view priceLine);

} // namespace OrderParser
