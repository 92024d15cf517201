/*
 * Holds a mail's sender, recipients, attachments and texts, and stores them in, or restores them
 * from, one section of an ini file. Lists are saved as a count plus numbered keys, and loading
 * goes through IndicesPresent, which matches the count against the keys really there. The text
 * setters replace a whole recipient list, while the Add methods for recipients append one entry.
 * m_from is kept non-null, as saving, checking and comparing use it untested.
 */
#include "mail/Tmaildata.h"

#include "common/AsciiCase.h"
#include "common/CommaText.h"
#include "common/Tmeminifile.h"
#include "common/Tstringutility.h"
#include "common/TutilityText.h"
#include "mail/EMail.h"
#include "mail/Tmailaddresspair.h"

#include <algorithm>
#include <string>

namespace {
// Key(u"ToName", 2) gives "ToName2"; the digits are ASCII, so widening them one by one is enough.
std::u16string Key(std::u16string_view name, int index)
{
    const std::string digits = std::to_string(index);
    return std::u16string(name) + std::u16string(digits.begin(), digits.end());
}

// The indices below count for which the section holds the key name + index, in ascending order. Only keys
// that are there are visited, so that a damaged count cannot keep the reading going.
std::vector<int> IndicesPresent(const std::vector<std::u16string>& keys, std::u16string_view name, int count)
{
    std::vector<int> indices;
    for (const std::u16string& key : keys) {
        if (key.size() <= name.size() || !TAsciiCase::SameText(std::u16string_view(key).substr(0, name.size()), name))
            continue;
        const std::u16string_view digits = std::u16string_view(key).substr(name.size());
        // Accepts just the form Key writes: "ToAddress1" counts, "ToAddress01" does not, as a
        // lookup by index 1 would miss it. Ten digits at most keep the sum below from overflowing
        // long long.
        if (digits.size() > 10 || (digits.size() > 1 && digits[0] == u'0')
            || !std::ranges::all_of(digits, [](char16_t c) { return c >= u'0' && c <= u'9'; }))
            continue;
        long long index = 0;
        for (const char16_t c : digits)
            index = index * 10 + (c - u'0');
        // The comparison comes before the cast, so the index fits an int; a count of zero or less
        // lets nothing through.
        if (index < count)
            indices.push_back(static_cast<int>(index));
    }
    // The order is by number, 2 before 10, whatever order the keys have in the section. Sorting
    // also brings equal indices together, which unique needs.
    std::ranges::sort(indices);
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

// A text as the lines of a string list: cut at CR LF, CR or LF, no empty line after a last line break.
std::u16string LinesToCommaText(std::u16string_view text)
{
    return TCommaText::ToText(TStringUtility::SplitLines(text));
}

// The text of a string list: every line ended by CR LF.
std::u16string ListText(const std::vector<std::u16string>& lines)
{
    std::u16string text;
    for (const std::u16string& line : lines)
        text += line + u"\r\n";
    return text;
}

std::u16string CommaTextToLines(std::u16string_view commaText)
{
    // The last line gains a CR LF too, so a body saved as "a" loads as "a\r\n".
    return ListText(TCommaText::FromText(commaText));
}

std::u16string TrimRightControls(std::u16string text)
{
    while (!text.empty() && text.back() <= u' ')
        text.pop_back();
    return text;
}

void SavePairs(TMemIniFile& ini, std::u16string_view section, std::u16string_view kind,
               const TMailAddressPairDynArray& pairs)
{
    const std::u16string prefix(kind);
    // Keys left from an earlier, longer list are not deleted here. Going from three recipients to
    // one leaves "ToAddress2" in the section, but the count of 1 keeps LoadPairs from reading it.
    ini.WriteInteger(section, prefix + u"Count", static_cast<std::int32_t>(pairs.size()));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        ini.WriteString(section, Key(prefix + u"Name", static_cast<int>(i)), pairs[i]->GetName());
        ini.WriteString(section, Key(prefix + u"Address", static_cast<int>(i)), pairs[i]->GetAddress());
    }
}

TMailAddressPairDynArray LoadPairs(const TMemIniFile& ini, std::u16string_view section,
                                   const std::vector<std::u16string>& keys, std::u16string_view kind)
{
    const std::u16string prefix(kind);
    TMailAddressPairDynArray pairs;
    const int count = ini.ReadInteger(section, prefix + u"Count", 0);
    // The address keys lead, since a pair without an address is dropped; a missing name just loads
    // empty. Gaps close up: addresses 0 and 2 become entries 0 and 1.
    for (const int i : IndicesPresent(keys, prefix + u"Address", count)) {
        std::u16string address = ini.ReadString(section, Key(prefix + u"Address", i), u"");
        if (!address.empty())
            pairs.push_back(
                CreateMailAddressPair(ini.ReadString(section, Key(prefix + u"Name", i), u""), std::move(address)));
    }
    return pairs;
}
} // namespace

TMailData::TMailData()
    : m_from(std::make_shared<TMailAddressPair>())
{
}

void TMailData::SetFrom(std::shared_ptr<IMailAddressPair> from)
{
    // the sender is always there, if only empty
    m_from = from ? std::move(from) : std::make_shared<TMailAddressPair>();
}

std::u16string TMailData::GetRecipientsText() const
{
    return MailData::ToText(m_to);
}

void TMailData::SetRecipientsText(std::u16string_view text)
{
    m_to = MailData::ToMailAddressList(text);
}

void TMailData::SetCcText(std::u16string_view text)
{
    m_cc = MailData::ToMailAddressList(text);
}

std::u16string TMailData::GetCcText() const
{
    return MailData::ToText(m_cc);
}

std::u16string TMailData::GetBccText() const
{
    return MailData::ToText(m_bcc);
}

void TMailData::SetBccText(std::u16string_view text)
{
    m_bcc = MailData::ToMailAddressList(text);
}

void TMailData::AddRecipients(std::u16string name, std::u16string address)
{
    m_to.push_back(CreateMailAddressPair(std::move(name), std::move(address)));
}

void TMailData::AddRecipients(std::u16string_view text)
{
    m_to.push_back(CreateMailAddressPair(text));
}

void TMailData::AddCc(std::u16string name, std::u16string address)
{
    m_cc.push_back(CreateMailAddressPair(std::move(name), std::move(address)));
}

void TMailData::AddCc(std::u16string_view text)
{
    m_cc.push_back(CreateMailAddressPair(text));
}

void TMailData::AddBcc(std::u16string name, std::u16string address)
{
    m_bcc.push_back(CreateMailAddressPair(std::move(name), std::move(address)));
}

void TMailData::AddBcc(std::u16string_view text)
{
    m_bcc.push_back(CreateMailAddressPair(text));
}

void TMailData::AddAttached(std::shared_ptr<IMailDataAttached> attached)
{
    // Must not be null: saving reads each entry without a test.
    m_attached.push_back(std::move(attached));
}

void TMailData::AddHeader(std::u16string_view header, std::u16string_view data)
{
    // Names match without regard to case, up to the first "="; a line without one never matches.
    const auto line = std::ranges::find_if(m_header, [&](const std::u16string& text) {
        const std::size_t equals = text.find(u'=');
        return equals != text.npos && TAsciiCase::SameText(std::u16string_view(text).substr(0, equals), header);
    });
    std::u16string text = std::u16string(header) + u"=" + std::u16string(data);
    // Empty data deletes the header, a known name is overwritten in place, and a new one goes to
    // the end. With "X-A=1" present, AddHeader(u"x-a", u"2") leaves "x-a=2", in the new spelling.
    if (data.empty()) {
        if (line != m_header.end())
            m_header.erase(line);
    } else if (line != m_header.end()) {
        *line = std::move(text);
    } else {
        m_header.push_back(std::move(text));
    }
}

void TMailData::SaveToIni(TMemIniFile& ini, std::u16string_view section) const
{
    ini.WriteString(section, u"FromName", m_from->GetName());
    ini.WriteString(section, u"FromAddress", m_from->GetAddress());
    SavePairs(ini, section, u"To", m_to);
    SavePairs(ini, section, u"Cc", m_cc);
    SavePairs(ini, section, u"Bcc", m_bcc);
    ini.WriteInteger(section, u"AttachedCount", static_cast<std::int32_t>(m_attached.size()));
    for (std::size_t i = 0; i < m_attached.size(); ++i) {
        const int index = static_cast<int>(i);
        ini.WriteString(section, Key(u"AttachedPath", index), m_attached[i]->GetPath());
        ini.WriteString(section, Key(u"AttachedName", index), m_attached[i]->GetName());
        ini.WriteString(section, Key(u"AttachedContentType", index), m_attached[i]->GetContentType());
    }
    // Comma text packs all lines into one value, as an ini value cannot hold a line break.
    ini.WriteString(section, u"Subject", LinesToCommaText(m_subject));
    ini.WriteString(section, u"Body", LinesToCommaText(m_body));
    ini.WriteString(section, u"Header", TCommaText::ToText(m_header));
    ini.WriteString(section, u"MessageID", m_messageId);
}

void TMailData::LoadFromIni(const TMemIniFile& ini, std::u16string_view section)
{
    const std::vector<std::u16string> keys = ini.ReadSection(section);
    // Changes the pair m_from already points to, so others who share that pair see the new sender.
    m_from->SetName(ini.ReadString(section, u"FromName", u""));
    m_from->SetAddress(ini.ReadString(section, u"FromAddress", u""));

    // A stored count of 0 is a real empty list, so the test is for the key and not for its value.
    if (ini.ValueExists(section, u"ToCount")) {
        m_to = LoadPairs(ini, section, keys, u"To");
    } else {
        // the form before the recipients were counted: one recipient without an index
        m_to.clear();
        AddRecipients(ini.ReadString(section, u"ToName", u""), ini.ReadString(section, u"ToAddress", u""));
    }
    m_cc = LoadPairs(ini, section, keys, u"Cc");
    m_bcc = LoadPairs(ini, section, keys, u"Bcc");

    m_attached.clear();
    const int attachedCount = ini.ReadInteger(section, u"AttachedCount", 0);
    for (const int i : IndicesPresent(keys, u"AttachedPath", attachedCount)) {
        std::u16string path = ini.ReadString(section, Key(u"AttachedPath", i), u"");
        if (!path.empty())
            AddAttached(CreateMailDataAttached(std::move(path), ini.ReadString(section, Key(u"AttachedName", i), u""),
                                               ini.ReadString(section, Key(u"AttachedContentType", i), u"")));
    }

    // Removes the CR LF that ListText puts after the last line, which a subject must not end with;
    // the body below keeps its own.
    m_subject = TrimRightControls(CommaTextToLines(ini.ReadString(section, u"Subject", u"")));
    m_body = CommaTextToLines(ini.ReadString(section, u"Body", u""));
    // merged into the lines already there
    for (const std::u16string& line : TCommaText::FromText(ini.ReadString(section, u"Header", u""))) {
        // Splits at the first "=", so "X-A=b=c" gives the data "b=c"; "X-A=" has empty data and
        // deletes that header.
        const std::size_t equals = line.find(u'=');
        if (equals == line.npos)
            AddHeader(u"", u"");
        else
            AddHeader(std::u16string_view(line).substr(0, equals), std::u16string_view(line).substr(equals + 1));
    }
    m_messageId = ini.ReadString(section, u"MessageID", u"");
}

bool TMailData::Check()
{
    m_errorMessage.clear();
    // Both problems are reported together, one per line: the sender's address is not set, and the
    // recipients' address is not set. Cc and Bcc do not make up for an empty m_to.
    if (m_from->GetAddress().empty())
        m_errorMessage = u"差出人のメールアドレスが設定されていません。";
    if (m_to.empty()) {
        if (!m_errorMessage.empty())
            m_errorMessage += u"\n";
        m_errorMessage += u"宛先のメールアドレスが設定されていません。";
    }
    return m_errorMessage.empty();
}

bool TMailData::Equal(const IMailData& other) const
{
    // The free Equal functions need the "::" because the member of that name hides them. Headers
    // are compared as text, so the same lines in another order differ, and m_errorMessage is left
    // out.
    return !m_from->NotEqual(*other.GetFrom()) && ::Equal(m_to, other.GetTo()) && m_subject == other.GetSubject()
        && m_body == other.GetBody() && ::Equal(m_cc, other.GetCc()) && ::Equal(m_bcc, other.GetBcc())
        && ::Equal(m_attached, other.GetAttached()) && ListText(m_header) == ListText(other.GetHeader())
        && m_messageId == other.GetMessageId();
}

std::shared_ptr<IMailData> TMailData::Clone() const
{
    auto copy = std::make_shared<TMailData>();
    // Pairs and attachments are cloned rather than shared, since editing a shared pair would
    // change both mails.
    copy->m_from = m_from->Clone();
    copy->m_to = MailAddressPairDynArray::Clone(m_to);
    copy->m_cc = MailAddressPairDynArray::Clone(m_cc);
    copy->m_bcc = MailAddressPairDynArray::Clone(m_bcc);
    copy->m_attached = MailDataAttachedDynArray::Clone(m_attached);
    copy->m_header = m_header;
    copy->m_subject = m_subject;
    copy->m_body = m_body;
    copy->m_errorMessage = m_errorMessage;
    copy->m_messageId = m_messageId;
    return copy;
}
