/*
 * Translates charset names to code pages and back from two tables. GetCodePage tries the short
 * alias list of the singleton first and hands whatever that lacks to CharsetToCodePage, which
 * consults a registry built once from kCharsets. GetCodePageFromString scans running text with the
 * alias list alone, while CodePageToCharset reads the registry the other way round. The two tables
 * can give different answers for one name: "euc-jp" is 20932 in the alias list and 51932 in the
 * registry.
 */
#include "common/Tcodepage.h"

#include "base/Exception.h"
#include "platform/codepage/CodePageConverter.h"

#include <algorithm>
#include <unordered_map>

namespace {
// The charset registry. Each row: a code page, its MIME name (empty for none), then further names that
// lead to it, blank-separated. Where two rows give one name, the first holds.
struct TCharsetRow
{
    TCodePageNumber codePage;
    // Handed out by WebNameOf in this spelling, while lookups by name go through a lower-case
    // copy.
    std::string_view webName;
    std::string_view otherNames;
};

// Row order matters, since the first row to give a name keeps it: "iso-2022-jp" heads both 50220
// and 50222 and resolves to 50220, though 50222 still maps back to that name. Where a name list
// runs over several literals, each but the last must end in a blank, or the names at the seam
// would fuse into one.
constexpr TCharsetRow kCharsets[] = {
    {65001, "utf-8", "unicode-1-1-utf-8 unicode-2-0-utf-8 x-unicode20utf8 utf8"},
    {65000, "utf-7", "unicode-1-1-utf-7 unicode-2-0-utf-7 x-unicode20utf7 csunicode11utf7 utf7"},
    {1200, "utf-16", "utf-16le unicode ucs-2 iso-10646-ucs-2 csunicode"},
    {1201, "utf-16BE", "unicodefffe"},
    {12000, "utf-32", "utf-32le"},
    {12001, "utf-32BE", ""},
    {20127, "us-ascii",
     "ascii us ansi_x3.4-1968 ansi_x3.4-1986 iso646-us iso_646.irv:1991 cp367 ibm367 csascii "
     "iso-ir-6"},
    {932, "shift_jis", "shift-jis sjis x-sjis ms_kanji csshiftjis windows-31j cswindows31j x-ms-cp932 cp932"},
    {51932, "euc-jp", "x-euc-jp cseucpkdfmtjapanese extended_unix_code_packed_format_for_japanese x-euc"},
    {50220, "iso-2022-jp", ""},
    {50221, "csISO2022JP", "_iso-2022-jp$esc"},
    {50222, "iso-2022-jp", "_iso-2022-jp$sio"},
    {28591, "iso-8859-1", "iso8859-1 iso_8859-1 iso_8859-1:1987 latin1 l1 cp819 ibm819 csisolatin1 iso-ir-100"},
    {28592, "iso-8859-2", "iso8859-2 iso_8859-2 iso_8859-2:1987 latin2 l2 csisolatin2 iso-ir-101"},
    {28593, "iso-8859-3", "iso8859-3 iso_8859-3 iso_8859-3:1988 latin3 l3 csisolatin3 iso-ir-109"},
    {28594, "iso-8859-4", "iso8859-4 iso_8859-4 iso_8859-4:1988 latin4 l4 csisolatin4 iso-ir-110"},
    {28595, "iso-8859-5", "iso8859-5 iso_8859-5 iso_8859-5:1988 cyrillic csisolatincyrillic iso-ir-144"},
    {28596, "iso-8859-6", "iso8859-6 iso_8859-6 iso_8859-6:1987 arabic csisolatinarabic ecma-114 iso-ir-127"},
    {28597, "iso-8859-7",
     "iso8859-7 iso_8859-7 iso_8859-7:1987 greek greek8 csisolatingreek ecma-118 elot_928 "
     "iso-ir-126"},
    {28598, "iso-8859-8", "iso8859-8 iso_8859-8 iso_8859-8:1988 hebrew csisolatinhebrew iso-ir-138 visual"},
    {38598, "iso-8859-8-i", "iso_8859-8-i logical"},
    {28599, "iso-8859-9", "iso8859-9 iso_8859-9 iso_8859-9:1989 latin5 l5 csisolatin5 iso-ir-148"},
    {28603, "iso-8859-13", "iso8859-13 iso_8859-13"},
    {28605, "iso-8859-15", "iso8859-15 iso_8859-15 latin-9 latin9 l9 csisolatin9"},
    {1250, "windows-1250", "x-cp1250 cp1250"},
    {1251, "windows-1251", "x-cp1251 cp1251"},
    {1252, "Windows-1252", "x-ansi cp1252"},
    {1253, "windows-1253", "cp1253"},
    {1254, "windows-1254", "cp1254"},
    {1255, "windows-1255", "cp1255"},
    {1256, "windows-1256", "cp1256"},
    {1257, "windows-1257", "cp1257"},
    {1258, "windows-1258", "cp1258"},
    {874, "windows-874", "tis-620 iso-8859-11 dos-874 cp874"},
    {20866, "koi8-r", "koi8 koi cskoi8r koi8r"},
    {21866, "koi8-u", "koi8-ru koi8u"},
    {437, "IBM437", "cp437 437 cspc8codepage437"},
    {737, "ibm737", "cp737"},
    {775, "ibm775", "cp775"},
    {850, "ibm850", "cp850"},
    {852, "ibm852", "cp852"},
    {855, "IBM855", "cp855"},
    {857, "ibm857", "cp857"},
    {858, "IBM00858", "ibm858 cp858"},
    {860, "IBM860", "cp860"},
    {861, "ibm861", "cp861"},
    {862, "DOS-862", "ibm862 cp862"},
    {863, "IBM863", "cp863"},
    {864, "IBM864", "cp864"},
    {865, "IBM865", "cp865"},
    {866, "cp866", "ibm866"},
    {869, "ibm869", "cp869"},
    {51949, "euc-kr", "cseuckr"},
    {949, "ks_c_5601-1987",
     "ks_c_5601 ks_c_5601-1989 ks_c_5601_1987 ksc_5601 ksc5601 korean csksc56011987 "
     "iso-ir-149 cp949 uhc"},
    {50225, "iso-2022-kr", "csiso2022kr"},
    {1361, "Johab", "johab"},
    {936, "gb2312",
     "gb_2312-80 csgb2312 csgb231280 chinese csiso58gb231280 iso-ir-58 gbk x-gbk cp936 ms936 "
     "windows-936"},
    {51936, "EUC-CN", "x-euc-cn"},
    {54936, "GB18030", "gb-18030"},
    {950, "big5", "big-5 cn-big5 csbig5 x-x-big5 cp950 ms950"},
    {10000, "macintosh", "mac csmacintosh"},
    {10007, "x-mac-cyrillic", "mac-cyrillic"},
};

// MIME names are ASCII; other characters never match.
char16_t UpperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

char LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char>(c - u'A' + u'a') : static_cast<char>(c);
}

std::u16string UpperCase(std::u16string_view text)
{
    std::u16string upper(text);
    std::ranges::transform(upper, upper.begin(), UpperAscii);
    return upper;
}

class TCharsetRegistry
{
public:
    TCharsetRegistry()
    {
        for (const TCharsetRow& row : kCharsets) {
            if (!row.webName.empty()) {
                AddName(row.webName, row.codePage);
                m_webNames.emplace(row.codePage, std::u16string(row.webName.begin(), row.webName.end()));
            }
            std::string_view names = row.otherNames;
            // Cuts off one name per round: "ibm858 cp858" gives "ibm858" with the blank at 6 and
            // leaves "cp858", where no blank is found, so substr takes the rest and names becomes
            // empty.
            while (!names.empty()) {
                const std::size_t blank = names.find(' ');
                AddName(names.substr(0, blank), row.codePage);
                names = blank == std::string_view::npos ? std::string_view() : names.substr(blank + 1);
            }
        }
    }

    TCodePageNumber CodePageOf(std::u16string_view name) const
    {
        std::string key;
        key.reserve(name.size());
        for (const char16_t c : name) {
            // Refused before LowerAscii narrows the character to one byte, which would turn U+0161
            // into 0x61, the letter a, and let a non-ASCII name match.
            if (c > 0x7F) {
                return cpUndetermined;
            }
            key += LowerAscii(c);
        }
        const auto found = m_codePages.find(key);
        return found != m_codePages.end() ? found->second : cpUndetermined;
    }

    std::u16string WebNameOf(TCodePageNumber codePage) const
    {
        const auto found = m_webNames.find(codePage);
        return found != m_webNames.end() ? found->second : std::u16string();
    }

private:
    // Keys are stored folded by the same LowerAscii that CodePageOf applies to its argument, and
    // the two must stay alike. emplace leaves a key already present untouched, which is what makes
    // the first row win.
    void AddName(std::string_view name, TCodePageNumber codePage)
    {
        std::string key;
        std::ranges::transform(name, std::back_inserter(key), [](char c) { return LowerAscii(c); });
        m_codePages.emplace(std::move(key), codePage);
    }

    std::unordered_map<std::string, TCodePageNumber> m_codePages;
    std::unordered_map<TCodePageNumber, std::u16string> m_webNames;
};

const TCharsetRegistry& Registry()
{
    // Built on first use, once even when several threads arrive together, and only read after
    // that, so lookups need no lock.
    static const TCharsetRegistry registry;
    return registry;
}

bool EqualsIgnoringCase(std::u16string_view left, std::u16string_view right)
{
    // Both sides are folded, so either may be in mixed case; names of different length are
    // unequal.
    return std::ranges::equal(left, right, {}, UpperAscii, UpperAscii);
}

constexpr TCodePageNumber cpIso2022Jp = 50220;
constexpr TCodePageNumber cpEucJp = 20932;
constexpr TCodePageNumber cpEucJpWeb = 51932;
} // namespace

// The keys sorted as text, so "932" comes last.
TCodePage::TCodePage()
    : m_codePages({
        {20127, {u"ASCII", u"US", u"US-ASCII", u"CODE"}},
        {20932,
         {u"EXTENDED_UNIX_CODE_PACKED_FORMAT_FOR_JAPANESE", u"CSEUCPKDFMTJAPANESE", u"X-EUC", u"X-EUC-JP", u"EUCJIS",
          u"EUC_JP", u"EUCJP", u"X-EUCJP", u"EUC-JP"}},
        {50220, {u"CSISO2022JP", u"JIS", u"ISO2022JP", u"JIS_ENCODING", u"CSJISENCODING", u"ISO-2022-JP"}},
        {50221, {u"_ISO-2022-JP"}},
        {65000, {u"CSUNICODE11UTF7", u"UNICODE-1-1-UTF-7", u"X-UNICODE-2-0-UTF-7", u"UTF7", u"UTF-7"}},
        {65001, {u"UNICODE-1-1-UTF-8", u"UNICODE-2-0-UTF-8", u"X-UNICODE-2-0-UTF-8", u"UTF8", u"UTF-8"}},
        {932,
         {u"MS_KANJI", u"CSSHIFTJIS", u"CSWINDOWS31J", u"SHIFT-JIS", u"X-MS-CP932", u"X-SJIS", u"SJIS", u"WINDOWS-31J",
          u"SHIFT_JIS"}},
    })
{
}

const TCodePage& TCodePage::GetInstance()
{
    static const TCodePage instance;
    return instance;
}

// Compares whole names: "sjis" finds 932 here, whereas "windows-1252" is in none of the alias
// lists and goes on to the registry.
TCodePage::Code TCodePage::GetCodePage(std::u16string_view codeName) const
{
    for (const TAliases& entry : m_codePages) {
        for (const std::u16string& alias : entry.aliases) {
            if (EqualsIgnoringCase(alias, codeName)) {
                return entry.codePage;
            }
        }
    }
    return CharsetToCodePage(codeName);
}

// Only the text is folded, so the aliases in the table have to stay in upper case to be found.
// "charset=iso-2022-jp" becomes "CHARSET=ISO-2022-JP", holds no alias of 20127 or 20932 and gives
// 50220.
TCodePage::Code TCodePage::GetCodePageFromString(std::u16string_view text)
{
    const std::u16string upper = UpperCase(text);
    for (const TAliases& entry : GetInstance().m_codePages) {
        for (const std::u16string& alias : entry.aliases) {
            if (upper.find(alias) != std::u16string::npos) {
                return entry.codePage;
            }
        }
    }
    return cpUndetermined;
}

TCodePage::Code TCodePage::CharsetToCodePage(std::u16string_view charSet)
{
    // "pdc" is in neither table, so it is answered here, ahead of the registry and without asking
    // the converter.
    if (EqualsIgnoringCase(charSet, u"pdc")) {
        return cpIso2022Jp;
    }
    const Code codePage = Registry().CodePageOf(charSet);
    // A name the registry lists still counts as not found when the converter does not know its
    // code page, so callers get either a number the converter knows or cpUndetermined.
    return codePage != cpUndetermined && TCodePageConverter::IsKnownCodePage(codePage) ? codePage : cpUndetermined;
}

std::u16string TCodePage::CodePageToCharset(Code codePage)
{
    // The registry has no row for 20932, the number the alias table gives for EUC-JP, so it is
    // looked up under 51932 and comes back as "euc-jp"; without the swap it would have no name.
    return Registry().WebNameOf(codePage == cpEucJp ? cpEucJpWeb : codePage);
}

std::string TCodePage::GetPreamble(Code codePage)
{
    // Checked ahead of the switch so that an unknown code page raises instead of passing for one
    // without a mark; a known one outside the three cases gives an empty string.
    if (!TCodePageConverter::IsKnownCodePage(codePage)) {
        throw EEncodingError(u"コード ページが無効です");
    }
    switch (codePage) {
    case 65001:
        return "\xEF\xBB\xBF";
    case 1200:
        return "\xFF\xFE";
    case 1201:
        return "\xFE\xFF";
    default:
        return {};
    }
}
