/*
 * Reads a mail date in two stages: Words cuts the text into upper-cased words without comments and
 * commas, then TryRfc2822ToLocalDateTime walks them once, its index only moving forward. A weekday
 * may come first, day and month must follow, then year, time and zone in whatever order they
 * stand. The recognisers compare upper case only and so rely on Words having folded the case. A
 * known zone moves the time to local time by way of Unix seconds.
 */
#include "common/Rfc2822Date.h"

#include "common/AsciiCase.h"

#include <optional>
#include <string>
#include <vector>

namespace {
// In calendar order, as MonthOf gives the index plus one.
const char16_t* const kMonthNames[] = {u"JANUARY", u"FEBRUARY", u"MARCH",     u"APRIL",   u"MAY",      u"JUNE",
                                       u"JULY",    u"AUGUST",   u"SEPTEMBER", u"OCTOBER", u"NOVEMBER", u"DECEMBER"};
const char16_t* const kDayNames[]
    = {u"SUNDAY", u"MONDAY", u"TUESDAY", u"WEDNESDAY", u"THURSDAY", u"FRIDAY", u"SATURDAY"};

// An upper-case zone name and its offset from UTC in minutes, positive to the east: EST is -300,
// five hours behind.
struct TZoneName
{
    const char16_t* name;
    int minutes;
};

// RFC 2822's names and those that Japanese and European mail programs write
const TZoneName kZoneNames[] = {
    {u"UT", 0},     {u"UTC", 0},    {u"GMT", 0},    {u"Z", 0},      {u"EST", -300}, {u"EDT", -240},
    {u"CST", -360}, {u"CDT", -300}, {u"MST", -420}, {u"MDT", -360}, {u"PST", -480}, {u"PDT", -420},
    {u"JST", 540},  {u"KST", 540},  {u"HKT", 480},  {u"SGT", 480},  {u"WET", 0},    {u"WEST", 60},
    {u"BST", 60},   {u"CET", 60},   {u"CEST", 120}, {u"MET", 60},   {u"MEST", 120}, {u"EET", 120},
    {u"EEST", 180}, {u"AEST", 600}, {u"AEDT", 660}, {u"NZST", 720}, {u"NZDT", 780},
};

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Upper case is enough, as the words have been folded before.
bool IsLetter(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

template <typename TTest> bool AllOf(std::u16string_view s, TTest test)
{
    // An empty string fails, so AllDigits and AllLetters also prove that there is something to
    // read.
    if (s.empty())
        return false;
    for (char16_t c : s)
        if (!test(c))
            return false;
    return true;
}

bool AllDigits(std::u16string_view s)
{
    return AllOf(s, IsDigit);
}

bool AllLetters(std::u16string_view s)
{
    return AllOf(s, IsLetter);
}

// The caller must have checked for digits; another character would be added in as a wrong value.
int ToInt(std::u16string_view s)
{
    int value = 0;
    for (char16_t c : s)
        value = value * 10 + (c - u'0');
    return value;
}

// Upper-cased words; comments (nested, with quoted pairs), folding, blanks and commas separate them.
std::vector<std::u16string> Words(std::u16string_view text)
{
    std::vector<std::u16string> words;
    words.reserve(8); // a date and its time and zone, with a day name
    std::u16string word;
    int depth = 0;
    auto flush = [&] {
        if (!word.empty())
            words.push_back(std::move(word));
        // A moved-from string has no set content, so it is cleared before the next word.
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (depth > 0) {
            // A quoted pair: the next character is passed over, so "(a\) b)" ends at its last
            // parenthesis.
            if (c == u'\\')
                ++i;
            else if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
            continue;
        }
        // A comment also ends a word: "10:00(JST)" yields only "10:00".
        if (c == u'(') {
            flush();
            depth = 1;
        } else if (c <= u' ' || c == u',') {
            flush();
        } else {
            word += TAsciiCase::Upper(c);
        }
    }
    // The last word has no separator after it. A comment left open swallows the rest of the text.
    flush();
    return words;
}

// "JAN", "JAN." or a start of the full name of at least three letters.
int MonthOf(std::u16string_view word)
{
    if (!word.empty() && word.back() == u'.')
        word.remove_suffix(1);
    // Three letters are needed to tell months apart, as in "JUN" and "JUL"; 0 means no month.
    if (word.size() < 3 || !AllLetters(word))
        return 0;
    for (int i = 0; i < 12; ++i) {
        const std::u16string_view name = kMonthNames[i];
        // "SEPT" matches and gives 9; "MAYS" is longer than its name and matches nothing.
        if (name.substr(0, word.size()) == word)
            return i + 1;
    }
    return 0;
}

// Compares the first three letters only, so "WEDS" passes although it is no start of "WEDNESDAY".
// Whether the weekday fits the date is not looked at.
bool IsDayName(std::u16string_view word)
{
    if (!word.empty() && word.back() == u'.')
        word.remove_suffix(1);
    if (word.size() < 3 || !AllLetters(word))
        return false;
    for (const char16_t* name : kDayNames)
        if (std::u16string_view(name).substr(0, 3) == word.substr(0, 3))
            return true;
    return false;
}

// With the optional around it there are three answers: no zone word at all, a zone with an unknown
// offset, and a zone with its minutes.
struct TZoneWord
{
    bool known = false; // a zone whose offset is not known reads as local time
    int minutes = 0;
};

// "+0900", "+09:00", "+9", "GMT+0900", a name or a military letter; nullopt for a word that is no zone.
std::optional<TZoneWord> ZoneOf(std::u16string_view word)
{
    for (std::u16string_view prefix : {u"GMT", u"UTC", u"UT"})
        if (word.size() > prefix.size() && word.substr(0, prefix.size()) == prefix
            && (word[prefix.size()] == u'+' || word[prefix.size()] == u'-')) {
            // "GMT+0900" goes on as "+0900"; a bare "GMT" has no sign and is left for the name
            // table.
            word.remove_prefix(prefix.size());
            break;
        }
    if (!word.empty() && (word[0] == u'+' || word[0] == u'-')) {
        const int sign = word[0] == u'-' ? -1 : 1;
        std::u16string_view rest = word.substr(1);
        std::u16string hours;
        std::u16string minutes;
        if (rest.size() == 5 && rest[2] == u':') {
            hours = rest.substr(0, 2);
            minutes = rest.substr(3);
        } else if (rest.size() == 4) {
            hours = rest.substr(0, 2);
            minutes = rest.substr(2);
        } else if (rest.size() == 1 || rest.size() == 2) {
            hours = rest;
            minutes = u"00";
        } else {
            // A signed word of another shape, such as "+090", still counts as a zone, but an
            // unknown one, so the date is kept as local time instead of refused.
            return TZoneWord{};
        }
        if (!AllDigits(hours) || !AllDigits(minutes) || ToInt(hours) > 23 || ToInt(minutes) > 59)
            return TZoneWord{};
        // The sign covers the minutes too: "-0330" gives -(3 * 60 + 30) = -210.
        return TZoneWord{true, sign * (ToInt(hours) * 60 + ToInt(minutes))};
    }
    if (!AllLetters(word))
        return std::nullopt;
    for (const TZoneName& zone : kZoneNames)
        if (word == zone.name)
            return TZoneWord{true, zone.minutes};
    // RFC 2822: the military letters are not to be trusted and read as UTC
    if (word.size() == 1 && word != u"J")
        return TZoneWord{true, 0};
    return TZoneWord{};
}

// The defaults make a date without a time midnight.
struct TTime
{
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// "h:mm" or "h:mm:ss", each one or two digits, a fraction of seconds passed over.
bool ReadTime(std::u16string_view word, TTime& time)
{
    int fields[3] = {0, 0, 0};
    int count = 0;
    std::size_t pos = 0;
    while (count < 3) {
        const std::size_t start = pos;
        // Two digits at most: "100:00" stops at its third digit, finds no colon there and fails
        // with one field read.
        while (pos < word.size() && IsDigit(word[pos]) && pos - start < 2)
            ++pos;
        if (pos == start)
            return false;
        fields[count++] = ToInt(word.substr(start, pos - start));
        if (pos == word.size() || word[pos] != u':')
            break;
        ++pos;
    }
    if (count < 2)
        return false;
    // A fraction is accepted only after seconds, as in "10:00:00.25".
    if (pos < word.size() && count == 3 && word[pos] == u'.' && AllDigits(word.substr(pos + 1)))
        pos = word.size();
    if (pos != word.size())
        return false;
    // A leap second, 60, becomes 59. Other ranges are left to TryEncodeDateTime.
    time = {fields[0], fields[1], fields[2] == 60 ? 59 : fields[2]};
    return true;
}

// "7-JAN-2013" of RFC 850
bool ReadDashedDate(std::u16string_view word, int& day, int& month, std::u16string& year)
{
    const std::size_t first = word.find(u'-');
    // Without a first dash npos is passed on, since npos + 1 would wrap to 0 and search from the
    // start.
    const std::size_t second = first == std::u16string_view::npos ? first : word.find(u'-', first + 1);
    if (second == std::u16string_view::npos)
        return false;
    const std::u16string_view d = word.substr(0, first);
    // month and year are written before the checks, so they may hold leftovers on failure. The
    // caller's other forms cannot match a word with two dashes, so nothing uses them.
    month = MonthOf(word.substr(first + 1, second - first - 1));
    year = word.substr(second + 1);
    if (!AllDigits(d) || d.size() > 2 || month == 0 || !AllDigits(year))
        return false;
    day = ToInt(d);
    return true;
}
} // namespace

// The number of digits written decides, as the value alone cannot: 13 in two digits is 2013, in
// four it stays 13, and 113 in three is 2013.
int ExpandMailYear(int year, int digits)
{
    if (digits <= 2)
        return year < 50 ? 2000 + year : 1900 + year;
    if (digits == 3)
        return 1900 + year;
    return year;
}

bool TryRfc2822ToLocalDateTime(std::u16string_view text, TDateTime& result)
{
    const std::vector<std::u16string> words = Words(text);
    std::size_t i = 0;
    if (i < words.size() && IsDayName(words[i]))
        ++i;
    int day = 0;
    int month = 0;
    std::u16string year;
    // Tries "7-JAN-2013", then "7 JAN", then "JAN 7"; the first two words alone settle the form.
    if (i < words.size() && ReadDashedDate(words[i], day, month, year)) {
        ++i;
    } else if (i + 1 < words.size() && AllDigits(words[i]) && words[i].size() <= 2 && MonthOf(words[i + 1]) != 0) {
        day = ToInt(words[i]);
        month = MonthOf(words[i + 1]);
        i += 2;
    } else if (i + 1 < words.size() && MonthOf(words[i]) != 0 && AllDigits(words[i + 1]) && words[i + 1].size() <= 2) {
        month = MonthOf(words[i]);
        day = ToInt(words[i + 1]);
        i += 2;
    } else {
        return false;
    }

    // year, time and zone follow in the order of RFC 2822 or of asctime ("Jan 7 10:00:00 JST 2013")
    bool hasTime = false;
    // Kept apart from zone: an unknown zone sets hasZone, so no second one is read, but leaves
    // zone empty, so the date reads as local time.
    bool hasZone = false;
    TTime time;
    std::optional<int> zone;
    // Each word is tried as year, time and zone in that order; the first that fits none ends the
    // loop, and what follows is ignored.
    for (; i < words.size(); ++i) {
        std::u16string_view word = words[i];
        // Once the year is set, also by a dashed date, a further number is not taken for one.
        if (year.empty() && AllDigits(word) && word.size() >= 2 && word.size() <= 4) {
            year = word;
            continue;
        }
        // The leading digit keeps "+09:00" out, which has a colon but is a zone.
        if (!hasTime && !word.empty() && IsDigit(word[0]) && word.find(u':') != std::u16string_view::npos) {
            // "10:00:00+0900" without a blank before the zone
            const std::size_t sign = word.find_first_of(u"+-");
            // Without a sign npos takes the whole word. A malformed time refuses the date, while
            // an unknown trailing word only ends the reading.
            if (!ReadTime(word.substr(0, sign), time))
                return false;
            hasTime = true;
            if (sign != std::u16string_view::npos) {
                const auto z = ZoneOf(word.substr(sign));
                if (!z)
                    return false;
                hasZone = true;
                zone = z->known ? std::optional<int>(z->minutes) : std::nullopt;
            }
            continue;
        }
        if (!hasZone) {
            if (const auto z = ZoneOf(word)) {
                hasZone = true;
                zone = z->known ? std::optional<int>(z->minutes) : std::nullopt;
                continue;
            }
        }
        break;
    }
    if (year.empty())
        return false;

    TDateTime wall = 0;
    const TDateTimeParts parts{
        ExpandMailYear(ToInt(year), static_cast<int>(year.size())), month, day, time.hour, time.minute, time.second, 0};
    // result is written only after this succeeds, so a failed call leaves the caller's value
    // alone.
    if (!TryEncodeDateTime(parts, wall))
        return false;
    if (!zone) {
        result = wall;
        return true;
    }
    // The wall time is counted as if it were UTC and the offset taken off: 10:00 at +0900 loses
    // 540 * 60 = 32400 seconds and is 01:00 UTC.
    result = UnixToLocalDateTime(DateTimeToUnix(wall) - *zone * 60LL);
    return true;
}
