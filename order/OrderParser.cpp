#include "order/OrderParser.h"

#include "common/DateTime.h"
#include "common/TutilityText.h"
#include "mail/MailAddressItem.h"
#include "order/OrderNumbers.h"
#include "platform/regex/Tregex.h"

namespace OrderParser {

std::u16string Trim(std::u16string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] <= u' ') {
        ++first;
    }
    while (last > first && text[last - 1] <= u' ') {
        --last;
    }
    return std::u16string(text.substr(first, last - first));
}

bool BeginsWith(std::u16string_view line, std::u16string_view heading)
{
    return line.starts_with(heading);
}

std::u16string GetHeadingValue(std::u16string_view heading, std::u16string_view line)
{
    return BeginsWith(line, heading) ? Trim(line.substr(heading.size())) : std::u16string();
}

bool TryParseDateTime(std::u16string_view text, double& result)
{
    return TryStrToDateTime(Trim(text), result);
}

std::u16string GetBlockText(const std::vector<std::u16string>& lines, std::u16string_view stopHeading,
                            std::size_t& index, bool trim)
{
    std::u16string text;
    for (; index < lines.size() && !BeginsWith(lines[index], stopHeading); ++index) {
        text += lines[index];
        text += u"\r\n";
    }
    return trim ? Trim(text) : text;
}

std::pair<std::u16string, std::u16string> SplitNameAndKana(std::u16string_view value)
{
    if (value.ends_with(u") 様")) {
        const auto open = value.rfind(u'(');
        const std::size_t kanaStart = open == std::u16string_view::npos ? 0 : open + 1;
        const std::u16string_view rest = value.substr(kanaStart);
        const std::u16string_view name = value.substr(0, open == std::u16string_view::npos ? 0 : open);
        return {Trim(name), Trim(rest.substr(0, rest.find(u')')))};
    }
    const auto honorific = value.find(u'様');
    if (honorific == std::u16string_view::npos) {
        return {};
    }
    return {Trim(value.substr(0, honorific)), std::u16string()};
}

std::pair<std::u16string, std::u16string> SplitPostAndAddress(std::u16string_view value)
{
    const auto blank = value.find(u' ');
    if (blank == std::u16string_view::npos) {
        return {std::u16string(), std::u16string(value)};
    }
    return {std::u16string(value.substr(0, blank)), std::u16string(value.substr(blank + 1))};
}

bool TryParseYen(std::u16string_view line, std::u16string_view label, std::int32_t& amount)
{
    if (!BeginsWith(line, label)) {
        return false;
    }
    const std::u16string text = Trim(line.substr(label.size()));
    const auto yen = text.find(u"(円)");
    amount = yen == std::u16string::npos ? 0 : OrderNumbers::AmountToInt32(Trim(text.substr(0, yen)));
    return true;
}

std::vector<std::u16string> GetToValues(const THeaderMap& headers)
{
    const auto to = headers.find(u"TO:");
    return to == headers.end() ? std::vector<std::u16string>() : to->second;
}

std::u16string GetToAddress(const std::vector<std::u16string>& values)
{
    if (values.empty()) {
        return {};
    }
    std::u16string address = TMailAddressItem(values.front()).GetAddress();
    if (address.find(u'@') != std::u16string::npos || values.size() == 1) {
        return address;
    }
    // A To header folded after the display name holds its address on a later line.
    std::u16string joined;
    for (const auto& value : values) {
        joined += (joined.empty() ? u"" : u" ") + value;
    }
    return TMailAddressItem(joined).GetAddress();
}

std::u16string GetTextBetween(std::u16string_view line, std::u16string_view startMarker, std::u16string_view endMarker)
{
    return TUtility::GetRangeText(line, startMarker, endMarker);
}

OrderItem::TChoice SplitChoice(std::u16string_view line)
{
    const auto colon = line.find(u':');
    if (colon == std::u16string_view::npos) {
        return {std::u16string(), std::u16string(line)};
    }
    return {std::u16string(line.substr(0, colon)), std::u16string(line.substr(colon + 1))};
}

TPriceLine ParsePriceLine(std::u16string_view line)
{
    return {OrderNumbers::AmountToInt32(GetTextBetween(line, u"価格  ", u"(")),
            OrderNumbers::AmountToInt32(GetTextBetween(line, u" x ", u"(")),
            OrderNumbers::AmountToInt32(GetTextBetween(line, u" = ", u"("))};
}

std::optional<OrderItem::TTirovaWrappingItem> ParseWrapping(std::u16string_view kindLine, std::u16string_view priceLine)
{
    static const TRegEx kind(u"^\\(([^:]+):(.+)\\)");
    static const TRegEx price(u"価格  ([0-9,]+)\\(円\\) x ([0-9,]+)\\(個\\) = ([0-9,]+)\\(円\\)");
    const TRegExMatch kindMatch = kind.Match(kindLine);
    const TRegExMatch priceMatch = price.Match(priceLine);
    if (!kindMatch.Success || !priceMatch.Success) {
        return std::nullopt;
    }
    return OrderItem::TTirovaWrappingItem(
        kindMatch.Groups[1], kindMatch.Groups[2], OrderNumbers::AmountToInt32(priceMatch.Groups[1]),
        OrderNumbers::AmountToInt32(priceMatch.Groups[2]), OrderNumbers::AmountToInt32(priceMatch.Groups[3]));
}

} // namespace OrderParser
