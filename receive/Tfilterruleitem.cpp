/*
 * Tests mails against filter rules and converts the rules to and from text for an ini file. A rule
 * has a test of its own and may have child rules, which makes it a tree: IsMatch, ToString and
 * FromString all walk it recursively. The test takes its header either by name or from the kKinds
 * table, fetches the values from the mail and passes each to MatchText, where the comparison is
 * made. ToString writes only the keyed form, while FromString also reads a positional one.
 */
#include "receive/Tfilterruleitem.h"

#include "base/Exception.h"
#include "common/CommaText.h"
#include "common/IniNumberedKeys.h"
#include "common/Tmeminifile.h"
#include "base/Utf.h"
#include "mail/MailText.h"
#include "mail/Tmail.h"
#include "platform/regex/Tregex.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

namespace {
enum class TTestKind
{
    Text,
    Address,
    Body
};

struct THeaderTest
{
    TTestKind Kind;
    std::u16string_view Header;
};

// A kind holds up to three alternative tests, of which only the first TestCount are run.
struct THeaderKind
{
    std::u16string_view Caption;
    std::array<THeaderTest, 3> Tests;
    int TestCount;
};

constexpr THeaderTest Text(std::u16string_view header)
{
    return {TTestKind::Text, header};
}
constexpr THeaderTest Address(std::u16string_view header)
{
    return {TTestKind::Address, header};
}
constexpr THeaderKind One(std::u16string_view caption, THeaderTest test)
{
    // The array has to be filled, so the test is repeated; the count of 1 keeps the copies from
    // running.
    return {caption, {test, test, test}, 1};
}

// in the order of the rule editor's header list
constexpr std::array<THeaderKind, TFilterRuleItem::kKindCount> kKinds{{
    One(u"From:", Address(u"From:")),
    One(u"To:", Address(u"To:")),
    One(u"Subject:", Text(u"Subject:")),
    One(u"Reply-To:", Address(u"Reply-To:")),
    {u"From, Sender, X-Sender:", {Address(u"From:"), Address(u"Sender:"), Address(u"X-Sender:")}, 3},
    {u"To, Cc, Bcc:", {Address(u"To:"), Address(u"Cc:"), Address(u"Bcc:")}, 3},
    One(u"[body]:", {TTestKind::Body, u""}),
    One(u"Date:", Text(u"Date:")),
    One(u"Cc:", Address(u"Cc:")),
    One(u"Bcc:", Address(u"Bcc:")),
    One(u"Sender:", Address(u"Sender:")),
    One(u"X-Sender:", Text(u"X-Sender:")),
    One(u"Content-Type:", Text(u"Content-Type:")),
    One(u"Message-Id:", Text(u"Message-Id:")),
    One(u"References:", Text(u"References:")),
    One(u"In-Reply-To:", Address(u"In-Reply-To:")),
    {u"Message-Id, References, In-Reply-To:",
     {Text(u"Message-Id:"), Text(u"References:"), Address(u"In-Reply-To:")},
     3},
    One(u"Disposition-Notification-To:", Address(u"Disposition-Notification-To:")),
    One(u"Resent-From:", Address(u"Resent-From:")),
    One(u"Resent-To:", Address(u"Resent-To:")),
    One(u"Resent-Reply-To:", Address(u"Resent-Reply-To:")),
    One(u"Resent-Cc:", Address(u"Resent-Cc:")),
    One(u"Resent-Bcc:", Address(u"Resent-Bcc:")),
    One(u"Resent-Date:", Text(u"Resent-Date:")),
}};

constexpr std::u16string_view kVersionEntry = u"vr";
constexpr std::u16string_view kKeyedVersion = u"1";
constexpr int kPositionalFieldCount = 6;
constexpr std::u16string_view kCountKey = u"FILTER_RULE_COUNT";
constexpr std::u16string_view kRuleKey = u"FILTER_RULE";

// Null for a named header and for an index outside the table. The keyed form in FromString stores
// its index unchecked, so this range test is what protects the array access.
const THeaderKind* FindKind(int headerIndex)
{
    if (headerIndex < 0 || headerIndex >= TFilterRuleItem::kKindCount)
        return nullptr;
    return &kKinds[static_cast<std::size_t>(headerIndex)];
}

bool IsBlank(char16_t c)
{
    // Counts control characters such as tab as blanks along with the space.
    return c <= u' ';
}

// A number written in ASCII, blanks before it and a leading plus sign allowed: a decimal integer, or for
// double the forms of the C locale; nothing for any other text.
template <typename TNumber> std::optional<TNumber> ParseNumber(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    // from_chars accepts no plus sign, so one is removed here. In "+-5" it stays, which makes the
    // text fail instead of being read as -5.
    if (text.size() > 1 && text[0] == u'+' && text[1] != u'-')
        text.remove_prefix(1);
    std::string ascii;
    ascii.reserve(text.size());
    for (const char16_t c : text) {
        // Refused before the cast to char, which would cut the character down to its low byte.
        if (c > 0x7F)
            return std::nullopt;
        ascii += static_cast<char>(c);
    }
    TNumber value{};
    const char* last = ascii.data() + ascii.size();
    const auto [end, error] = std::from_chars(ascii.data(), last, value);
    // The whole text must be used up: "12a" and "12 " give nothing, and neither does 3000000000
    // for a 32-bit integer, which from_chars reports as out of range.
    if (ascii.empty() || error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> ToInteger(std::u16string_view text)
{
    return ParseNumber<std::int32_t>(text);
}

std::int32_t ToIntegerDef(std::u16string_view text, std::int32_t def)
{
    return ToInteger(text).value_or(def);
}

// A number is true when it is not 0; "True" and "False" in any case; anything else is a conversion error.
bool ToBoolean(std::u16string_view text)
{
    // Numbers come first, so the "-1" written by FlagText reads as true. Empty text is neither a
    // number nor a word and ends in the exception.
    if (const std::optional<double> number = ParseNumber<double>(text))
        return *number != 0;
    const std::u16string upper = TMailText::AnsiUpperCase(text);
    if (upper == u"TRUE")
        return true;
    if (upper == u"FALSE")
        return false;
    throw EConvertError(u"'" + std::u16string(text) + u"' は有効なブール値ではありません");
}

std::u16string FlagText(bool value)
{
    return value ? u"-1" : u"0";
}

std::u16string DecimalText(std::int64_t value)
{
    return Utf8ToUtf16(std::to_string(value));
}

// The value of the first "name=value" entry of that name (without regard to case); empty when none.
std::u16string EntryValue(const std::vector<std::u16string>& entries, std::u16string_view name)
{
    const std::u16string upperName = TMailText::AnsiUpperCase(name);
    for (const std::u16string& entry : entries) {
        // Splits at the first equals sign only, so the value may contain more: "te=a=b" gives
        // "a=b".
        const std::size_t equals = entry.find(u'=');
        if (equals != std::u16string::npos && TMailText::AnsiUpperCase(entry.substr(0, equals)) == upperName)
            return entry.substr(equals + 1);
    }
    return {};
}

} // namespace

TFilterRuleItem::TFilterRuleItem(int headerIndex, std::u16string headerName, std::u16string text, int findType,
                                 bool discriminateCase, bool lineHead, bool regex)
    : m_text(std::move(text))
    , m_findType(findType)
    , m_discriminateCase(discriminateCase)
    , m_lineHead(lineHead)
    , m_regex(regex)
{
    // The two setters exclude each other: a given header name is used only together with
    // kNamedHeader.
    if (headerIndex == kNamedHeader)
        SetHeaderName(headerName);
    else
        SetType(headerIndex);
}

bool TFilterRuleItem::operator==(const TFilterRuleItem& other) const
{
    return m_headerIndex == other.m_headerIndex && m_headerName == other.m_headerName && m_text == other.m_text
        && m_findType == other.m_findType && m_discriminateCase == other.m_discriminateCase
        && m_lineHead == other.m_lineHead && m_regex == other.m_regex && m_items == other.m_items;
}

void TFilterRuleItem::SetType(int index)
{
    // An index out of range is ignored, and the rule keeps the header it had.
    if (index < kNamedHeader || index >= kKindCount)
        return;
    m_headerIndex = index;
    m_headerName.clear();
}

void TFilterRuleItem::SetHeaderName(std::u16string_view name)
{
    // The name is kept without its colon, because GetHeaderCaption and MatchOwnTest append one.
    // "X-Tag:" and "X-Tag" are therefore the same rule.
    if (!name.empty() && name.back() == u':')
        name.remove_suffix(1);
    m_headerName = std::u16string(name);
    m_headerIndex = kNamedHeader;
}

std::u16string TFilterRuleItem::GetHeaderCaption() const
{
    if (m_headerIndex == kNamedHeader)
        return m_headerName.empty() ? std::u16string() : m_headerName + u":";
    if (const THeaderKind* kind = FindKind(m_headerIndex))
        return std::u16string(kind->Caption);
    return {};
}

std::u16string TFilterRuleItem::GetCaption() const
{
    return GetHeaderCaption() + u" " + m_text;
}

bool TFilterRuleItem::IsMatch(const TMail& mail) const
{
    // The own test must hold, and with children at least one of them as well. Children A and B
    // under rule R mean R and (A or B); nesting deeper adds further "and" levels.
    if (!MatchOwnTest(mail))
        return false;
    if (m_items.empty())
        return true;
    return std::any_of(m_items.begin(), m_items.end(),
                       [&mail](const TFilterRuleItem& item) { return item.IsMatch(mail); });
}

bool TFilterRuleItem::MatchOwnTest(const TMail& mail) const
{
    // Shared by all tests of this call, so the pattern is compiled at most once per rule and mail,
    // even over three headers with many addresses.
    TCompiled compiled;
    if (m_headerIndex == kNamedHeader)
        return MatchHeaderText(mail, m_headerName + u":", compiled);
    const THeaderKind* kind = FindKind(m_headerIndex);
    if (kind == nullptr)
        return false;
    for (int i = 0; i < kind->TestCount; ++i) {
        const THeaderTest& test = kind->Tests[static_cast<std::size_t>(i)];
        bool holds = false;
        switch (test.Kind) {
        case TTestKind::Text:
            holds = MatchHeaderText(mail, test.Header, compiled);
            break;
        case TTestKind::Address:
            holds = MatchAddresses(mail, test.Header, compiled);
            break;
        case TTestKind::Body:
            holds = MatchText(mail.GetBodyText(), compiled);
            break;
        }
        // The tests are alternatives, and this goes for ftNotFound as well: in the "To, Cc, Bcc:"
        // kind, one address without the text is enough.
        if (holds)
            return true;
    }
    return false;
}

bool TFilterRuleItem::MatchHeaderText(const TMail& mail, std::u16string_view header, TCompiled& compiled) const
{
    return MatchText(mail.GetHeaderValue(header), compiled);
}

// Holds as soon as one address passes; a header without addresses fails whatever the find type.
bool TFilterRuleItem::MatchAddresses(const TMail& mail, std::u16string_view header, TCompiled& compiled) const
{
    const auto addresses = mail.GetAddressList(header);
    const auto& items = addresses->Items();
    return std::any_of(items.begin(), items.end(),
                       [&](const TMailAddressItem& item) { return MatchText(item.GetText(), compiled); });
}

bool TFilterRuleItem::MatchText(std::u16string_view value, TCompiled& compiled) const
{
    // A pattern decides alone: find type, case flag and line head are not consulted. It is
    // compiled at the first value tested, so a bad pattern goes unnoticed while an address header
    // has no addresses.
    if (m_regex) {
        if (!compiled)
            compiled.emplace(m_text);
        return compiled->IsMatch(value);
    }
    std::size_t position = 0; // 1-based, 0 when not found
    // Empty text counts as not found, although find would report it at the start. With ftFound
    // such a rule fails, with ftNotFound it passes.
    if (!m_text.empty()) {
        const std::size_t found = m_discriminateCase
            ? value.find(m_text)
            : TMailText::AnsiUpperCase(value).find(TMailText::AnsiUpperCase(m_text));
        position = found == std::u16string_view::npos ? 0 : found + 1;
    }
    // Line head means the start of the whole value, not of each line. For "ab" in "xab" the
    // position is 2, so with line head set ftFound fails and ftNotFound passes; without it the
    // results are reversed. An unknown find type passes everything.
    switch (m_findType) {
    case ftFound:
        return m_lineHead ? position == 1 : position > 0;
    case ftNotFound:
        return m_lineHead ? position != 1 : position == 0;
    default:
        return true;
    }
}

std::u16string TFilterRuleItem::ToString() const
{
    std::vector<std::u16string> entries;
    const auto add = [&entries](std::u16string_view name, const std::u16string& value) {
        // Empty values are left out; EntryValue returns empty for a missing entry, so they read
        // back the same.
        if (!value.empty())
            entries.push_back(std::u16string(name) + u"=" + value);
    };
    add(kVersionEntry, std::u16string(kKeyedVersion));
    add(u"hi", DecimalText(m_headerIndex));
    add(u"he", m_headerName);
    add(u"te", m_text);
    add(u"ft", DecimalText(m_findType));
    add(u"dc", FlagText(m_discriminateCase));
    add(u"lh", FlagText(m_lineHead));
    add(u"re", FlagText(m_regex));
    if (!m_items.empty()) {
        // Packed in two steps: each child becomes one text, and the list of these texts becomes
        // the single value of "items". FromString unpacks them in the same two steps, level by
        // level.
        std::vector<std::u16string> children;
        children.reserve(m_items.size());
        for (const TFilterRuleItem& item : m_items)
            children.push_back(item.ToString());
        add(u"items", TCommaText::ToText(children));
    }
    return TCommaText::ToText(entries);
}

// Meant for a new item: children are appended to those already there, and the positional form
// leaves the regex flag untouched.
bool TFilterRuleItem::FromString(std::u16string_view text)
{
    const std::vector<std::u16string> entries = TCommaText::FromText(text);
    // Without a version entry the value is 0, and the text is taken as positional.
    if (ToIntegerDef(EntryValue(entries, kVersionEntry), 0) == 1) {
        m_headerIndex = ToIntegerDef(EntryValue(entries, u"hi"), kNamedHeader);
        m_headerName = EntryValue(entries, u"he");
        m_text = EntryValue(entries, u"te");
        m_findType = ToIntegerDef(EntryValue(entries, u"ft"), ftFound);
        // A missing or unreadable flag raises EConvertError, and the members read before it keep
        // their new values.
        m_discriminateCase = ToBoolean(EntryValue(entries, u"dc"));
        m_lineHead = ToBoolean(EntryValue(entries, u"lh"));
        m_regex = ToBoolean(EntryValue(entries, u"re"));
        for (const std::u16string& child : TCommaText::FromText(EntryValue(entries, u"items")))
            ReadChild(child);
        return true;
    }
    // Too few fields: refused before any member has changed.
    if (entries.size() < kPositionalFieldCount)
        return false;
    // Must come before the name is set, because SetType clears it.
    SetType(ToIntegerDef(entries[0], kNamedHeader));
    m_headerName = entries[1];
    m_text = entries[2];
    m_findType = ToIntegerDef(entries[3], ftFound);
    m_discriminateCase = ToBoolean(entries[4]);
    m_lineHead = ToBoolean(entries[5]);
    // Each entry from the seventh on is the text of one child.
    for (std::size_t i = kPositionalFieldCount; i < entries.size(); ++i)
        ReadChild(entries[i]);
    return true;
}

void TFilterRuleItem::ReadChild(std::u16string_view text)
{
    TFilterRuleItem child;
    // A child that cannot be read is dropped, but a conversion error in it goes up and ends the
    // reading of the whole rule.
    if (child.FromString(text))
        m_items.push_back(std::move(child));
}

bool MatchFilterRules(const std::vector<TFilterRuleItem>& rules, const TMail& mail)
{
    // Top-level rules are alternatives, and without rules each mail passes.
    return rules.empty()
        || std::any_of(rules.begin(), rules.end(), [&mail](const TFilterRuleItem& rule) { return rule.IsMatch(mail); });
}

void SaveFilterRulesToIni(TMemIniFile& ini, std::u16string_view section, const std::vector<TFilterRuleItem>& rules)
{
    // Keys are numbered from 0: two rules give a count of 2, FILTER_RULE0 and FILTER_RULE1.
    ini.WriteInteger(section, kCountKey, static_cast<std::int32_t>(rules.size()));
    for (std::size_t i = 0; i < rules.size(); ++i)
        ini.WriteString(section, std::u16string(kRuleKey) + DecimalText(static_cast<std::int64_t>(i)),
                        rules[i].ToString());
}

std::vector<TFilterRuleItem> LoadFilterRulesFromIni(const TMemIniFile& ini, std::u16string_view section)
{
    const std::int32_t count = ini.ReadInteger(section, kCountKey, 0);
    std::vector<TFilterRuleItem> rules;
    for (const std::u16string& key : ReadNumberedKeys(ini, section, kRuleKey, count)) {
        TFilterRuleItem rule;
        // Rules refused by FromString are skipped, so the result can be shorter than the stored
        // count.
        if (rule.FromString(ini.ReadString(section, key, u"")))
            rules.push_back(std::move(rule));
    }
    return rules;
}
