/*
 * Turns a list of strings into one comma-separated text and back. Writing quotes the items that
 * reading would otherwise split. Reading moves a single cursor, pos, through the helpers: each
 * starts where the last one stopped and leaves pos behind what it consumed.
 */
#include "common/CommaText.h"

#include <algorithm>

namespace {
constexpr char16_t kQuote = u'"';
constexpr char16_t kComma = u',';

// NUL is left out because FromText cuts the text at the first one.
bool IsBlank(char16_t c)
{
    return c >= 0x0001 && c <= 0x0020;
}

bool NeedsQuotes(std::u16string_view item)
{
    for (const char16_t c : item) {
        if (c == kQuote || c == kComma || IsBlank(c))
            return true;
    }
    return false;
}

void AppendQuoted(std::u16string& text, std::u16string_view item)
{
    text += kQuote;
    for (const char16_t c : item) {
        if (c == kQuote)
            text += kQuote;
        text += c;
    }
    text += kQuote;
}

void SkipBlanks(std::u16string_view text, std::size_t& pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
}

// Expects pos on the opening quote.
std::u16string ReadQuoted(std::u16string_view text, std::size_t& pos)
{
    std::u16string item;
    ++pos;
    while (pos < text.size()) {
        const char16_t c = text[pos++];
        if (c != kQuote) {
            item += c;
        } else if (pos < text.size() && text[pos] == kQuote) {
            // A doubled quote is one character of the item: "a""b" gives a"b.
            item += kQuote;
            ++pos;
        } else {
            break;
        }
    }
    return item;
}

std::u16string ReadUnquoted(std::u16string_view text, std::size_t& pos)
{
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] > 0x0020 && text[pos] != kComma)
        ++pos;
    return std::u16string(text.substr(start, pos - start));
}
} // namespace

namespace TCommaText {
std::u16string ToText(const std::vector<std::u16string>& items)
{
    // An empty text would read back as no item at all.
    if (items.size() == 1 && items.front().empty())
        return u"\"\"";
    std::u16string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += kComma;
        if (NeedsQuotes(items[i]))
            AppendQuoted(text, items[i]);
        else
            text += items[i];
    }
    return text;
}

std::vector<std::u16string> FromText(std::u16string_view text)
{
    text = text.substr(0, text.find(u'\0'));
    std::vector<std::u16string> items;
    // a long list (the memory of received mails) is not moved as it grows
    items.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), kComma)) + 1);
    std::size_t pos = 0;
    SkipBlanks(text, pos);
    while (pos < text.size()) {
        // On a comma ReadUnquoted returns an empty item, so a,,b gives three. Each round consumes
        // at least one character, an item's or the comma after it, so the loop ends.
        items.push_back(text[pos] == kQuote ? ReadQuoted(text, pos) : ReadUnquoted(text, pos));
        SkipBlanks(text, pos);
        if (pos < text.size() && text[pos] == kComma) {
            ++pos;
            if (pos == text.size())
                items.emplace_back();
            SkipBlanks(text, pos);
        }
    }
    return items;
}
} // namespace TCommaText
