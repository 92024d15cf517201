/*
 * Parses address lists into mailboxes and writes a mailbox back as text. ParseAddressList looks at
 * one character at a time and lets TScanner read the longer pieces, which gather in a
 * TAddressParts. At a comma, a semicolon or the end of the text, Finish turns the gathered parts
 * into a mailbox and empties them for the next one. FormatMailbox goes the other way and puts back
 * the quotes and escapes that the reading removed. The scanner's position is the only state its
 * read methods share.
 */
#include "mail/MailAddressSyntax.h"

#include "common/AsciiCase.h"

#include <optional>

namespace MailAddressSyntax {
namespace {

bool IsWhite(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// These characters end an atom. Everything else that is not white space belongs to one, non-ASCII
// text included.
bool IsSpecial(char16_t c)
{
    return std::u16string_view(u"()<>[]:;@\\,.\"").find(c) != std::u16string_view::npos;
}

// atext of RFC 5322 but the caret, which some readers mistake
bool IsPlain(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
        return true;
    }
    return std::u16string_view(u"!#$%&'*+-/=?_`{|}~").find(c) != std::u16string_view::npos;
}

// A piece of an address: an atom, a quoted string, a domain literal or a single special character.
struct TWord
{
    std::u16string text;
    // Set when white space or a comment stood before the word. Names need it to keep "A.B" apart
    // from "A. B".
    bool spaceBefore = false;
};

// What one address of the list has gathered until its end.
struct TAddressParts
{
    std::vector<TWord> words;
    // Optional, so that an empty "<>" can be told from no angle brackets at all.
    std::optional<std::u16string> angle;
    std::optional<std::u16string> comment;

    bool Empty() const { return words.empty() && !angle && !comment; }
};

// Walks through the text once, forwards. It holds only a view, so the text must outlive it. Each
// read method expects the opening character to be skipped already and leaves the position after
// the closing one, or at the end of the text if that is missing.
class TScanner
{
public:
    explicit TScanner(std::u16string_view text)
        : m_text(text)
    {
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Peek must not be called at the end of the text; check AtEnd first.
    char16_t Peek() const { return m_text[m_pos]; }
    void Skip() { ++m_pos; }

    // After the opening quote: the content with its escapes resolved and folding removed.
    std::u16string ReadQuoted()
    {
        std::u16string text;
        while (!AtEnd()) {
            const char16_t c = m_text[m_pos++];
            if (c == u'"') {
                break;
            }
            // An escaped character is taken whatever it is, so an escaped quote does not end the
            // string. A backslash that is the last character of the text stands for itself.
            if (c == u'\\' && !AtEnd()) {
                text += m_text[m_pos++];
            } else if (c != u'\r' && c != u'\n') {
                text += c;
            }
        }
        return text;
    }

    // After the opening parenthesis: the content of a comment, nested comments kept in it.
    std::u16string ReadComment()
    {
        std::u16string text;
        // Counts the open parentheses. From "a(b)c)" the first closing one only lowers the depth
        // to 1 and is kept; the second brings it to 0 and ends the comment, giving "a(b)c".
        int depth = 1;
        while (!AtEnd()) {
            const char16_t c = m_text[m_pos++];
            // Escaped parentheses are taken here, before the counting, so they do not change the
            // depth.
            if (c == u'\\' && !AtEnd()) {
                text += m_text[m_pos++];
                continue;
            }
            if (c == u'(') {
                ++depth;
            } else if (c == u')' && --depth == 0) {
                break;
            }
            if (c != u'\r' && c != u'\n') {
                text += c;
            }
        }
        return text;
    }

    // After the opening bracket: the domain literal with its brackets.
    std::u16string ReadDomainLiteral()
    {
        // The opening bracket was skipped by the caller and is put back here. The closing one is
        // added only if the text has it.
        std::u16string text = u"[";
        while (!AtEnd()) {
            const char16_t c = m_text[m_pos++];
            if (c == u'\\' && !AtEnd()) {
                text += m_text[m_pos++];
                continue;
            }
            if (IsWhite(c)) {
                continue;
            }
            text += c;
            if (c == u']') {
                break;
            }
        }
        return text;
    }

    // Must start on a character that is neither white nor special. On any other it returns an
    // empty text without moving, and a loop around it would not end.
    std::u16string ReadAtom()
    {
        const std::size_t start = m_pos;
        while (!AtEnd() && !IsWhite(Peek()) && !IsSpecial(Peek())) {
            ++m_pos;
        }
        return std::u16string(m_text.substr(start, m_pos - start));
    }

    // After "<": the address inside the angle brackets without white space, comments and route.
    std::u16string ReadAngleAddress()
    {
        std::u16string address;
        while (!AtEnd()) {
            const char16_t c = Peek();
            Skip();
            if (c == u'>') {
                break;
            }
            if (IsWhite(c)) {
                continue;
            }
            if (c == u'(') {
                // Called only to move past the comment; its text is dropped.
                ReadComment();
            } else if (c == u'"') {
                // The quotes are not kept in the address. FormatMailbox adds them again where the
                // local part needs them.
                address += ReadQuoted();
            } else if (c == u'[') {
                // Reading the literal in one go keeps its colons, as in an IPv6 address, away from
                // the route test below.
                address += ReadDomainLiteral();
            } else if (c == u':' && !address.empty() && address.front() == u'@') {
                address.clear(); // obsolete route: @relay,@relay:
            } else if (c == u'\\' && !AtEnd()) {
                address += Peek();
                Skip();
            } else {
                address += c;
            }
        }
        return address;
    }

private:
    std::u16string_view m_text;
    std::size_t m_pos = 0;
};

// Names are joined with spaces, addresses without. The words "u", "@" and "h" from "u @ h" thus
// become "u@h", while "Ann" and "Lee" become "Ann Lee". A run of white space counts as one blank.
std::u16string JoinWords(const std::vector<TWord>& words, bool withSpaces)
{
    std::u16string text;
    for (const auto& word : words) {
        if (withSpaces && word.spaceBefore && !text.empty()) {
            text += u' ';
        }
        text += word.text;
    }
    return text;
}

std::u16string TrimBlanks(std::u16string text)
{
    const auto first = text.find_first_not_of(u" \t");
    if (first == std::u16string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(u" \t");
    return text.substr(first, last - first + 1);
}

// Ends the current address. With angle brackets, the words before them are the name; without, all
// the words together are the address. A comment serves as the name only if there is no other, so
// "u@h (Ann)" gives the name "Ann". Nothing is added for empty parts, as between two commas in a
// row.
void Finish(TAddressParts& parts, std::vector<TMailAddressItem>& items)
{
    if (parts.Empty()) {
        return;
    }
    std::u16string name;
    std::u16string address;
    if (parts.angle) {
        address = *parts.angle;
        name = JoinWords(parts.words, true);
    } else {
        address = JoinWords(parts.words, false);
    }
    if (name.empty() && parts.comment) {
        name = TrimBlanks(*parts.comment);
    }
    // Parts can be present and still empty, as for "<>" alone; that makes no mailbox.
    if (!name.empty() || !address.empty()) {
        items.emplace_back(std::move(name), std::move(address));
    }
    parts = TAddressParts();
}

// Escapes just the two characters that ReadQuoted would otherwise treat specially, so reading the
// result gives the text back.
std::u16string Quote(const std::u16string& text)
{
    std::u16string quoted = u"\"";
    for (const char16_t c : text) {
        if (c == u'\\' || c == u'"') {
            quoted += u'\\';
        }
        quoted += c;
    }
    return quoted + u'"';
}

// One character other than a plain one or a blank is enough to quote the whole name: "Ann Lee"
// stays as it is, "Lee, Ann" gets quotes. IsPlain knows only ASCII, so a non-ASCII name is quoted
// too.
std::u16string FormatName(const std::u16string& name)
{
    for (const char16_t c : name) {
        if (!IsPlain(c) && c != u' ') {
            return Quote(name);
        }
    }
    return name;
}

// The local part is quoted when its first character that is not plain is not a dot.
bool NeedsQuotedLocalPart(const std::u16string& localPart)
{
    for (const char16_t c : localPart) {
        if (!IsPlain(c)) {
            return c != u'.';
        }
    }
    return false;
}

} // namespace

std::vector<TMailAddressItem> ParseAddressList(std::u16string_view text)
{
    std::vector<TMailAddressItem> items;
    TScanner scanner(text);
    TAddressParts parts;
    bool inGroup = false;
    // Remembers white space or a comment until the next word takes it over. The branches that set
    // it use continue, to get past the reset at the end of the loop.
    bool space = false;
    while (!scanner.AtEnd()) {
        const char16_t c = scanner.Peek();
        if (IsWhite(c)) {
            scanner.Skip();
            space = true;
            continue;
        }
        if (c == u'(') {
            scanner.Skip();
            auto comment = scanner.ReadComment();
            // Only the first comment of an address is kept.
            if (!parts.comment) {
                parts.comment = std::move(comment);
            }
            space = true;
            continue;
        }
        if (c == u',' || c == u';') {
            scanner.Skip();
            // A semicolon ends an address outside a group too, so lists separated by semicolons
            // are split as well.
            Finish(parts, items);
            if (c == u';') {
                inGroup = false;
            }
        } else if (c == u':' && !inGroup && !parts.angle) {
            scanner.Skip();
            parts = TAddressParts(); // the group's name is no mailbox
            // Until a semicolon ends the group, a further colon is an ordinary character. "Team:
            // a@h, b@h;" gives the two mailboxes and nothing for "Team".
            inGroup = true;
        } else if (c == u'<') {
            scanner.Skip();
            auto address = scanner.ReadAngleAddress();
            // Later angle addresses are read past but do not replace the first.
            if (!parts.angle) {
                parts.angle = std::move(address);
            }
        } else if (c == u'"') {
            scanner.Skip();
            parts.words.push_back({scanner.ReadQuoted(), space});
        } else if (c == u'[') {
            scanner.Skip();
            parts.words.push_back({scanner.ReadDomainLiteral(), space});
        } else if (IsSpecial(c) || c == u'>') {
            scanner.Skip();
            // A stray closing angle bracket, closing parenthesis or backslash is dropped. The
            // others, such as "@" and ".", become words of their own, from which JoinWords builds
            // the address.
            if (c != u'>' && c != u')' && c != u'\\') {
                parts.words.push_back({std::u16string(1, c), space});
            }
        } else {
            parts.words.push_back({scanner.ReadAtom(), space});
        }
        space = false;
    }
    // The last address has no separator after it.
    Finish(parts, items);
    return items;
}

std::u16string FormatMailbox(const std::u16string& name, const std::u16string& address)
{
    if (name.empty() && address.empty()) {
        return {};
    }
    // Split at the last "@", so that one inside the local part ends up in quotes: "a@b@h" has the
    // local part "a@b" and is written as "a@b" in quotes followed by "@h". Without any "@" the
    // whole address counts as local part.
    const auto at = address.rfind(u'@');
    const std::u16string localPart = at == std::u16string::npos ? address : address.substr(0, at);
    const bool quoteLocal = NeedsQuotedLocalPart(localPart);
    const std::u16string formatted
        = quoteLocal ? Quote(localPart) + (at == std::u16string::npos ? u"" : address.substr(at)) : address;
    if (name.empty() || TAsciiCase::SameText(name, address)) {
        return quoteLocal ? u"<" + formatted + u">" : formatted;
    }
    return FormatName(name) + u" <" + formatted + u">";
}

} // namespace MailAddressSyntax
