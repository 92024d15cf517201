/*
 * Cuts single lines and line blocks of order mails into values: headings, dates, names, addresses,
 * amounts and wrappings. The functions keep no state and work on views of the caller's text,
 * copying into strings for what they return. Most simple readers answer a missing part with empty
 * text or 0, while ParseWrapping demands the full form and otherwise gives no item. Amounts go
 * through OrderNumbers, so one that is too large for 32 bits reads as 0.
 */
#include "order/OrderParser.h"

#include "common/DateTime.h"
#include "common/TutilityText.h"
#include "mail/MailAddressItem.h"
#include "mail/MailText.h"
#include "order/OrderNumbers.h"

namespace OrderParser {
std::u16string Trim(std::u16string_view text)
{
    return TMailText::Trim(text);
}

// An empty heading matches every line.
bool BeginsWith(std::u16string_view line, std::u16string_view heading)
{
    return line.starts_with(heading);
}

// Empty both when the heading is missing and when nothing follows it; a caller that must tell
// these apart has to test BeginsWith first.
std::u16string GetHeadingValue(std::u16string_view heading, std::u16string_view line)
{
    return BeginsWith(line, heading) ? Trim(line.substr(heading.size())) : std::u16string();
}

bool TryParseDateTime(std::u16string_view text, double& result)
{
    return TryStrToDateTime(TMailText::Trimmed(text), result);
}

// Leaves index on the stop line, which is not part of the text, or at lines.size() when there is
// none. Trimming applies to the whole block, not to each line.
std::u16string GetBlockText(std::span<const std::u16string> lines, std::u16string_view stopHeading, std::size_t& index,
                            bool trim)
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
    // "A (B) 様" gives "A" and "B". The last opening parenthesis counts, so earlier ones stay in
    // the name; without any, the name is empty and the text before the closing one is the kana.
    if (value.ends_with(u") 様")) {
        const auto open = value.rfind(u'(');
        const std::size_t kanaStart = open == std::u16string_view::npos ? 0 : open + 1;
        const std::u16string_view rest = value.substr(kanaStart);
        const std::u16string_view name = value.substr(0, open == std::u16string_view::npos ? 0 : open);
        return {Trim(name), Trim(rest.substr(0, rest.find(u')')))};
    }
    // Without the parentheses the name is whatever precedes the first 様, and without that
    // character both parts are empty.
    const auto honorific = value.find(u'様');
    if (honorific == std::u16string_view::npos) {
        return {};
    }
    return {Trim(value.substr(0, honorific)), std::u16string()};
}

// Splits at the first ASCII blank only, so later blanks stay in the address: "100-0001 東京都 千代田区"
// gives "100-0001" and "東京都 千代田区". Without a blank the whole value is the address.
std::pair<std::u16string, std::u16string> SplitPostAndAddress(std::u16string_view value)
{
    const auto blank = value.find(u' ');
    if (blank == std::u16string_view::npos) {
        return {std::u16string(), std::u16string(value)};
    }
    return {std::u16string(value.substr(0, blank)), std::u16string(value.substr(blank + 1))};
}

// The result only tells whether the label was there. An amount without "(円)" or with unreadable
// digits still gives true, with 0; without the label, amount is left untouched.
bool TryParseYen(std::u16string_view line, std::u16string_view label, std::int32_t& amount)
{
    if (!BeginsWith(line, label)) {
        return false;
    }
    const std::u16string_view text = TMailText::Trimmed(line.substr(label.size()));
    const auto yen = text.find(u"(円)");
    amount
        = yen == std::u16string_view::npos ? 0 : OrderNumbers::AmountToInt32(TMailText::Trimmed(text.substr(0, yen)));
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
    // A single value has no further lines to join, so its result is returned even without an "@".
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

// Only the first colon splits, and nothing is trimmed: "色:赤:M" gives "色" and "赤:M". A line without
// a colon becomes the second part, with the first empty.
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

namespace {
// The units of the character at text[at] (a surrogate pair is one), or 0 for a surrogate half without its
// partner, which is no character.
std::size_t CharacterAt(std::u16string_view text, std::size_t at)
{
    const char16_t c = text[at];
    if (c < 0xD800 || c > 0xDFFF)
        return 1;
    return c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF ? 2 : 0;
}

// "(kind:name)" from the line's start: the kind up to the first colon, the name up to the last closing
// parenthesis before a line feed; both at least one character, with no surrogate half on the way.
bool SplitWrappingKind(std::u16string_view line, std::u16string_view& kind, std::u16string_view& name)
{
    if (!line.starts_with(u'('))
        return false;
    std::size_t at = 1;
    while (at < line.size() && line[at] != u':') {
        const std::size_t units = CharacterAt(line, at);
        if (units == 0)
            return false;
        at += units;
    }
    if (at == 1 || at == line.size())
        return false;
    const std::size_t nameStart = at + 1;
    std::size_t close = 0;
    for (at = nameStart; at < line.size() && line[at] != u'\n';) {
        const std::size_t units = CharacterAt(line, at);
        // Unlike in the kind, a surrogate half here only ends the search; a closing parenthesis
        // found before it still counts.
        if (units == 0)
            break;
        // The position test refuses an empty name: in "(a:)" the parenthesis stands at nameStart
        // and is not taken. A real match is therefore never at 0, which leaves 0 free to mean
        // none.
        if (line[at] == u')' && at > nameStart)
            close = at;
        at += units;
    }
    if (close == 0)
        return false;
    kind = line.substr(1, nameStart - 2);
    name = line.substr(nameStart, close - nameStart);
    return true;
}

// Digits and commas, at least one, at text[at] and followed by the mark; at moves past the mark.
bool ReadAmountBefore(std::u16string_view text, std::size_t& at, std::u16string_view mark, std::u16string_view& amount)
{
    const std::size_t start = at;
    while (at < text.size() && ((text[at] >= u'0' && text[at] <= u'9') || text[at] == u','))
        ++at;
    if (at == start || !text.substr(at).starts_with(mark))
        return false;
    amount = text.substr(start, at - start);
    at += mark.size();
    return true;
}

// "価格  P(円) x A(個) = T(円)" anywhere in the line.
bool FindWrappingPrice(std::u16string_view line, std::u16string_view (&amounts)[3])
{
    static constexpr std::u16string_view kStart = u"価格  ";
    // Each try starts afresh behind its own label, so an incomplete price does not hide a complete
    // one later in the line. "価格  300(円) x 2(個) = 600(円)" gives "300", "2" and "600". After false,
    // amounts may hold pieces of a failed try.
    for (std::size_t found = line.find(kStart); found != line.npos; found = line.find(kStart, found + 1)) {
        std::size_t at = found + kStart.size();
        if (ReadAmountBefore(line, at, u"(円) x ", amounts[0]) && ReadAmountBefore(line, at, u"(個) = ", amounts[1])
            && ReadAmountBefore(line, at, u"(円)", amounts[2]))
            return true;
    }
    return false;
}
} // namespace

std::optional<OrderItem::TTirovaWrappingItem> ParseWrapping(std::u16string_view kindLine, std::u16string_view priceLine)
{
    std::u16string_view kind;
    std::u16string_view name;
    std::u16string_view amounts[3];
    if (!SplitWrappingKind(kindLine, kind, name) || !FindWrappingPrice(priceLine, amounts)) {
        return std::nullopt;
    }
    // The total is taken as written, not compared with price times count.
    return OrderItem::TTirovaWrappingItem(
        std::u16string(kind), std::u16string(name), OrderNumbers::AmountToInt32(amounts[0]),
        OrderNumbers::AmountToInt32(amounts[1]), OrderNumbers::AmountToInt32(amounts[2]));
}

} // namespace OrderParser
