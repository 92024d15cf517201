/*
 * Reads and writes the parts of mail headers: dates, addresses, display names, message ids and
 * encoded words. A header date goes to the RFC 2822 reader first and then to ConvertByWords, which
 * rearranges the words into "year/month/day time" and hands that to the general reader. The
 * address functions build on FindAddress, which looks at one line at a time. Encoded words are
 * grown character by character until their Base64 no longer fits one line. The functions keep no
 * state between calls.
 */
#include "common/TmailutilsHeaders.h"

#include "common/AsciiCase.h"
#include "common/Base64.h"
#include "base/Exception.h"
#include "common/Rfc2822Date.h"
#include "common/TutilityConversion.h"
#include "common/Tcodepage.h"
#include "base/Utf.h"

#include <cstdio>

namespace {
const char16_t* const kMonthNames[]
    = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const char16_t* const kDayNames[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};

// Only capitals are listed, since IsLocalChar and IsDomainChar turn a character into upper case
// before they look it up.
constexpr std::u16string_view kLocalChars = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_!#$%&*+-/=?^_{|}~.";
constexpr std::u16string_view kDomainChars = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_.-";

bool IsAlnum(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsLocalChar(char16_t c)
{
    return kLocalChars.find(TAsciiCase::Upper(c)) != std::u16string_view::npos;
}

bool IsDomainChar(char16_t c)
{
    return kDomainChars.find(TAsciiCase::Upper(c)) != std::u16string_view::npos;
}

// Drops blanks and control characters at both ends. The result is a view into the given text and
// lives no longer than that text.
std::u16string_view Trimmed(std::u16string_view s)
{
    while (!s.empty() && s.front() <= u' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() <= u' ')
        s.remove_suffix(1);
    return s;
}

// The first match of local-part "@" alphanumeric domain-characters in one line.
std::u16string_view FindAddress(std::u16string_view line)
{
    for (std::size_t at = line.find(u'@'); at != std::u16string_view::npos; at = line.find(u'@', at + 1)) {
        // An "@" counts only with an address character before it and a letter or digit after it;
        // otherwise the search goes on at the next "@".
        if (at == 0 || !IsLocalChar(line[at - 1]) || at + 1 >= line.size() || !IsAlnum(line[at + 1]))
            continue;
        std::size_t start = at;
        while (start > 0 && IsLocalChar(line[start - 1]))
            --start;
        std::size_t end = at + 2;
        while (end < line.size() && (IsAlnum(line[end]) || line[end] == u'_' || line[end] == u'.' || line[end] == u'-'))
            ++end;
        return line.substr(start, end - start);
    }
    return {};
}

// One Base64 line of the text in the code page; false when it takes more than one line.
bool EncodeOneLine(std::u16string_view text, TCodePageNumber codePage, std::u16string& line)
{
    // The encoder ends its output with CR LF, which is cut off first; an LF that is still there
    // then means a second line. On false, line keeps its old value.
    std::string encoded = TBase64::Encode(TUtility::UnicodeToAnsi(text, codePage), true);
    if (encoded.size() >= 2 && encoded.compare(encoded.size() - 2, 2, "\r\n") == 0)
        encoded.resize(encoded.size() - 2);
    if (encoded.find('\n') != std::string::npos)
        return false;
    line = Utf8ToUtf16(encoded);
    return true;
}

// A blank or a full stop is not in this set, so even "Hello World" is written as an encoded word.
bool IsPlainHeaderText(std::u16string_view s)
{
    for (char16_t c : s)
        if (!IsAlnum(c) && c != u'_' && c != u'-' && c != u'=' && c != u'?')
            return false;
    return true;
}

[[noreturn]] void RaiseNotADate(std::u16string_view s)
{
    throw EConvertError(u"E0313:\"" + std::u16string(s) + u"\" は日付または時刻ではありません");
}

// Cuts the word before the next blank (or the rest) off the front of the work text and trims what stays.
std::u16string NextWord(std::u16string& work)
{
    const std::size_t blank = work.find(u' ');
    std::u16string word = work.substr(0, blank);
    work = blank == std::u16string::npos ? std::u16string() : std::u16string(Trimmed(work.substr(blank)));
    return word;
}

// Searches an upper-case copy but replaces in the text itself, which works because ASCII
// upper-casing keeps each position. Without a match the text stays unchanged.
void ReplaceFirst(std::u16string& text, std::u16string_view what, std::u16string_view with)
{
    const std::u16string upper = TAsciiCase::Upper(text);
    const std::size_t pos = upper.find(TAsciiCase::Upper(what));
    if (pos != std::u16string::npos)
        text.replace(pos, what.size(), with);
}

// "+0900" or "-0500": the minutes east of UTC; false when the word is none or does not read as hh:mm.
bool ReadZone(std::u16string_view word, int& minutes)
{
    if (word.empty() || (word[0] != u'+' && word[0] != u'-'))
        return false;
    const std::u16string_view zone = Trimmed(word.substr(1, 4));
    if (zone.size() < 3)
        return false;
    int hours = 0;
    int mins = 0;
    for (std::size_t i = 0; i < zone.size(); ++i) {
        if (zone[i] < u'0' || zone[i] > u'9')
            return false;
        // The last two digits are minutes and those before them hours: "0900" gives 9 and 0, and
        // the three digits of "900" give the same.
        int& part = i + 2 < zone.size() ? hours : mins;
        part = part * 10 + (zone[i] - u'0');
    }
    if (hours > 23 || mins > 59)
        return false;
    // "-0500" gives -(5 * 60 + 0) = -300.
    minutes = (hours * 60 + mins) * (word[0] == u'-' ? -1 : 1);
    return true;
}

// The reading by words for dates that the mail-date reader does not take.
TDateTime ConvertByWords(std::u16string_view s)
{
    std::u16string work(s);
    // Line breaks and tabs of a folded header become blanks, because NextWord cuts at blanks only.
    for (char16_t& c : work)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    work = Trimmed(work);
    // What stands before the first comma is the weekday, which the date does not need.
    if (const std::size_t comma = work.find(u','); comma != std::u16string::npos)
        work = Trimmed(std::u16string_view(work).substr(comma + 1));

    const std::size_t blank = work.find(u' ');
    const std::u16string first = TAsciiCase::Upper(
        blank == std::u16string::npos ? std::u16string_view() : std::u16string_view(work).substr(0, blank));
    std::u16string day;
    std::u16string month;
    // Takes the order "Jan 7 2013". The comparison covers the whole first word, so "7 Jan 2013"
    // matches no month here and goes to the branch below.
    for (int i = 0; i < 12 && month.empty(); ++i)
        if (first == TAsciiCase::Upper(kMonthNames[i])) {
            month = Utf8ToUtf16(std::to_string(i + 1));
            NextWord(work);
            day = NextWord(work);
        }
    if (month.empty()) {
        day = NextWord(work);
        // Month names in the rest become numbers: "Jan 2013 09:05:03" turns into "1 2013
        // 09:05:03", so the next word is the month as a number.
        for (int i = 0; i < 12; ++i)
            ReplaceFirst(work, kMonthNames[i], Utf8ToUtf16(std::to_string(i + 1)));
        month = NextWord(work);
    }
    std::u16string year = NextWord(work);
    const std::u16string time = NextWord(work);
    int zone = 0;
    const bool hasZone = ReadZone(NextWord(work), zone);

    // Only one to three digits are expanded, which also keeps stoi within range. The number of
    // digits is passed along because it is lost in the number: "05" and "5" are both 5.
    if (!year.empty() && year.size() < 4 && year.find_first_not_of(u"0123456789") == std::u16string::npos)
        year = Utf8ToUtf16(std::to_string(ExpandMailYear(std::stoi(Utf16ToUtf8(year)), static_cast<int>(year.size()))));
    const TDateTime wall = TMailUtils::ConvertDateTime(year + u"/" + month + u"/" + day + u" " + time);
    if (!hasZone)
        return wall;
    // The zone is taken off to reach UTC, then the result is turned into local time: 09:05:03 with
    // +0900 is 540 minutes east and so 00:05:03 UTC. A date without a readable zone is returned as
    // it was written.
    return UnixToLocalDateTime(DateTimeToUnix(wall) - zone * 60LL);
}
} // namespace

namespace TMailUtils {
TDateTime ConvertDateTime_RFC2822(std::u16string_view s)
{
    TDateTime value = 0;
    // A value of 0 is not accepted as a reading; such a text goes on to the reading by words.
    if (TryRfc2822ToLocalDateTime(s, value) && value != 0)
        return value;
    if (s.empty())
        RaiseNotADate(s);
    try {
        return ConvertByWords(s);
    } catch (const EConvertError&) {
        // Raised anew because the inner error quotes the rearranged text, while the caller needs
        // the header text as it came in.
        RaiseNotADate(s);
    }
}

TDateTime ConvertDateTime(std::u16string_view s)
{
    if (s.empty())
        return 0;
    TDateTime value = 0;
    if (TryRfc2822ToLocalDateTime(s, value) && value > 1.0)
        return value;
    if (TryStrToDateTime(s, value))
        return value;
    throw EConvertError(std::u16string(s) + u"は日付または時刻ではありません。");
}

// The index is not checked: it must be 0 to 6, and the month of MonthName 1 to 12.
std::u16string_view DayName(int dayOfWeek)
{
    return kDayNames[dayOfWeek];
}

std::u16string_view MonthName(int month)
{
    return kMonthNames[month - 1];
}

std::u16string DateToStrRFC2822(TDateTime dateTime)
{
    // the zone text is fixed, so the local time is written as Japan time
    const TDateTime japan = UnixToDateTime(LocalDateTimeToUnix(dateTime) + 9 * 3600);
    const TDateTimeParts parts = DecodeDateTime(japan);
    return std::u16string(DayName(DayOfWeek(japan))) + u", " + Utf8ToUtf16(std::to_string(parts.Day)) + u" "
        + std::u16string(MonthName(parts.Month)) + u" " + FormatDateTime(u"yyyy hh:nn:ss", japan) + u" +0900 (JST)";
}

std::u16string GetMailAddress(std::u16string_view s)
{
    while (!s.empty()) {
        // Each line is searched by itself, so an address is never joined across a line break. The
        // empty piece between CR and LF simply finds nothing.
        const std::size_t end = s.find_first_of(u"\r\n");
        const std::u16string_view address = FindAddress(s.substr(0, end));
        if (!address.empty())
            return std::u16string(address);
        if (end == std::u16string_view::npos)
            break;
        s.remove_prefix(end + 1);
    }
    return {};
}

void GetMailAddressAll(std::u16string_view s, std::vector<std::u16string>& list)
{
    while (!s.empty()) {
        const std::u16string address = GetMailAddress(s);
        if (address.empty())
            break;
        bool known = false;
        // Entries that were in the list before the call count as known too.
        for (const std::u16string& item : list)
            known = known || TAsciiCase::SameText(item, address);
        if (!known)
            list.push_back(address);
        // Goes on behind the address just found, known or not; as that address is not empty, each
        // round shortens the text and the loop ends.
        s.remove_prefix(s.find(address) + address.size());
    }
}

std::u16string GetMailName(std::u16string_view s)
{
    const std::u16string address = GetMailAddress(s);
    if (address.empty())
        return {};
    const std::size_t pos = s.find(address);
    std::u16string_view name = Trimmed(s.substr(0, pos == 0 ? 0 : pos - 1));
    if (!name.empty() && name.back() == u'<')
        name = Trimmed(name.substr(0, name.size() - 1));
    // A single quote mark is both first and last character; the size check makes it an empty name.
    if (!name.empty() && name.front() == u'"' && name.back() == u'"')
        name = name.size() < 2 ? std::u16string_view() : name.substr(1, name.size() - 2);
    if (!name.empty())
        return std::u16string(name);
    const std::u16string_view rest = Trimmed(s.substr(pos + address.size()));
    if (rest.size() >= 2 && rest.front() == u'(' && rest.back() == u')')
        return std::u16string(rest.substr(1, rest.size() - 2));
    return {};
}

bool IsMailAddress(std::u16string_view s)
{
    if (Trimmed(s).empty())
        return false;
    const std::size_t at = s.find(u'@');
    if (at == std::u16string_view::npos || at == 0 || at + 1 == s.size())
        return false;
    const std::u16string_view local = s.substr(0, at);
    const std::u16string_view domain = s.substr(at + 1);
    if (Trimmed(local).empty() || Trimmed(domain).empty())
        return false;
    for (char16_t c : local)
        if (!IsLocalChar(c))
            return false;
    // "@" is no domain character, so a second one makes the text fail; blanks around the address
    // fail in the same way.
    for (char16_t c : domain)
        if (!IsDomainChar(c))
            return false;
    return true;
}

std::u16string GenerateMessageId(std::u16string_view mailAddress, std::int32_t sequenceNumber, TDateTime dateTime)
{
    std::u16string address = GetMailAddress(mailAddress);
    // A text without a recognisable address is used as it stands. When it has no "@" either, all
    // of it becomes the user part and the domain stays empty.
    if (address.empty())
        address = Trimmed(mailAddress);
    const std::size_t at = address.find(u'@');
    const std::u16string user = address.substr(0, at);
    const std::u16string domain = at == std::u16string::npos ? std::u16string() : address.substr(at + 1);
    char sequence[16];
    // At least four hexadecimal digits: 26 gives "001A". A negative number takes eight, so -1
    // gives "FFFFFFFF", which the buffer holds.
    std::snprintf(sequence, sizeof sequence, "%04X", static_cast<std::uint32_t>(sequenceNumber));
    return u"<" + FormatDateTime(u"yyyymmddhhnnsszzz", dateTime) + u"." + Utf8ToUtf16(sequence) + u"."
        + Utf8ToUtf16(TBase64::Encode(Utf16ToUtf8(user), false)) + u"@" + domain + u">";
}

std::u16string B64HeaderEncode(std::u16string_view s, TCodePageNumber codePage)
{
    if (s.empty() || IsPlainHeaderText(s))
        return std::u16string(s);
    std::u16string prefix = u"=?" + TAsciiCase::Upper(TCodePage::CodePageToCharset(codePage)) + u"?B?";
    std::u16string result;
    std::u16string pending;
    std::u16string encoding;
    auto emit = [&] {
        result += prefix + encoding + u"?=\r\n";
        // From the second word on the prefix begins with a blank, which marks the line as a
        // continuation of the same header. The check adds that blank only once.
        if (prefix.front() != u' ')
            prefix.insert(prefix.begin(), u' ');
    };
    for (std::size_t i = 0; i < s.size();) {
        // a surrogate pair is one character
        const std::size_t length = (i + 1 < s.size() && s[i] >= 0xD800 && s[i] <= 0xDBFF) ? 2 : 1;
        const std::u16string_view character = s.substr(i, length);
        i += length;
        std::u16string line;
        // The whole pending text is encoded anew with the next character, since Base64 of the
        // parts cannot simply be joined. Each word thus holds whole characters and can be decoded
        // by itself.
        if (EncodeOneLine(pending + std::u16string(character), codePage, line) || pending.empty()) {
            pending += character;
            encoding = line;
            continue;
        }
        // The character did not fit: the word is written with the last encoding that did, and the
        // character starts the next word.
        emit();
        pending = character;
        EncodeOneLine(pending, codePage, encoding);
    }
    emit();
    // Takes off the line end that emit put after the last word.
    while (!result.empty() && (result.back() == u' ' || result.back() == u'\r' || result.back() == u'\n'))
        result.pop_back();
    return result;
}

std::vector<std::u16string> ToBodyStringArray(const std::vector<std::u16string>& strings)
{
    std::vector<std::u16string> lines;
    lines.reserve(strings.size());
    for (const std::u16string& line : strings)
        lines.push_back(TUtility::MappingFixIn(line, 50220));
    return lines;
}
} // namespace TMailUtils
