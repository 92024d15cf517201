#pragma once

#include "common/DateTime.h"
#include "platform/codepage/CodePageNumber.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Helpers for the text of mail headers.
namespace TMailUtils {
// The date of a "DATE:" header as local time. The mail-date reader decides first; a text it cannot
// read goes through a fallback that reads weekday, day and month name in either order, year, time and
// a numeric zone word by word. Raises EConvertError "E0313:"<text>" は日付または時刻ではありません"
// for an empty text and for one that neither can read.
TDateTime ConvertDateTime_RFC2822(std::u16string_view s);
// The general reader: an empty text is 0, a mail date after 1899-12-31 is taken, anything else must be
// a date of the fixed forms (yyyy/m/d h:nn:ss); raises EConvertError "<text>は日付または時刻ではありません。".
TDateTime ConvertDateTime(std::u16string_view s);
// The English names of mail dates: "Sun" to "Sat" for 0 (Sunday) to 6, "Jan" to "Dec" for 1 to 12.
std::u16string_view DayName(int dayOfWeek);
std::u16string_view MonthName(int month);
// "Mon, 7 Jan 2013 09:05:03 +0900 (JST)": the local date-time written as Japan time.
std::u16string DateToStrRFC2822(TDateTime dateTime);

// The first mail address of the text, line by line; empty when there is none.
std::u16string GetMailAddress(std::u16string_view s);
// Appends every address of the text that the list does not hold yet (compared without regard to case).
void GetMailAddressAll(std::u16string_view s, std::vector<std::u16string>& list);
// The display name of the first address: the text before it (quotes dropped), else a comment after it.
std::u16string GetMailName(std::u16string_view s);
// Whether the text is one plain address: local part and domain of ASCII address characters.
bool IsMailAddress(std::u16string_view s);
// "<yyyymmddhhnnsszzz.seq.user-in-Base64@domain>"
std::u16string GenerateMessageId(std::u16string_view mailAddress, std::int32_t sequenceNumber, TDateTime dateTime);
// The text as Base64 encoded words of the code page, one to a line (CR LF), each word as long as one
// Base64 line allows; every word after the first begins with a blank. ASCII letters, digits, "_", "-",
// "=" and "?" alone are returned as they are.
std::u16string B64HeaderEncode(std::u16string_view s, TCodePageNumber codePage);
// The lines with the JIS X 0208 input fix applied to each.
std::vector<std::u16string> ToBodyStringArray(const std::vector<std::u16string>& strings);
} // namespace TMailUtils
