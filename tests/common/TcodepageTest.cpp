/*
 * Checks the mapping between charset names and code page numbers. GetCodePage asks a table of
 * aliases first and the registry behind CharsetToCodePage second, so the two can answer
 * differently for one name. GetCodePageFromString searches a longer text for an alias,
 * CodePageToCharset goes back from number to name, and GetPreamble gives the byte order mark. The
 * last test asks for the shared instance from several threads.
 */
#include "common/Tcodepage.h"

#include "base/Exception.h"
#include "platform/codepage/CodePageConverter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
struct TNameCase
{
    const char* name;
    std::u16string charset;
    TCodePageNumber codePage;
};

// euc-jp gives 20932 here because the table answers first; the registry alone gives 51932, and
// csISO2022JP likewise 50220 against 50221. Case does not matter, but the whole name has to match,
// so a leading blank or full-width letters find nothing.
const TNameCase kGetCodePageCases[] = {
    {"shift_jis", u"shift_jis", 932},
    {"shift_hyphen_jis", u"Shift-JIS", 932},
    {"x_sjis", u"x-sjis", 932},
    {"windows_31j", u"Windows-31J", 932},
    {"euc_jp_from_table", u"euc-jp", 20932},
    {"iso_2022_jp", u"iso-2022-jp", 50220},
    {"csiso2022jp_from_table", u"csISO2022JP", 50220},
    {"underscore_iso_2022_jp", u"_iso-2022-jp", 50221},
    {"utf_8", u"utf-8", 65001},
    {"utf_7", u"UTF-7", 65000},
    {"us_ascii", u"us-ascii", 20127},
    {"pdc_lower", u"pdc", 50220},
    {"pdc_mixed", u"PdC", 50220},
    {"registry_windows_1252", u"windows-1252", 1252},
    {"registry_latin1", u"ISO-8859-1", 28591},
    {"registry_latin1_alias", u"latin1", 28591},
    {"registry_latin9", u"iso-8859-15", 28605},
    {"registry_utf16", u"utf-16", 1200},
    {"registry_utf16le", u"UTF-16LE", 1200},
    {"registry_utf16be", u"utf-16be", 1201},
    {"registry_euc_kr", u"euc-kr", 51949},
    {"registry_ks_c_5601", u"ks_c_5601-1987", 949},
    {"registry_gb2312", u"GB2312", 936},
    {"registry_big5", u"big5", 950},
    {"registry_koi8_r", u"koi8-r", 20866},
    {"registry_sio", u"_iso-2022-jp$SIO", 50222},
    {"registry_esc", u"_iso-2022-jp$ESC", 50221},
    {"unknown", u"x-no-such-charset", cpUndetermined},
    {"empty", u"", cpUndetermined},
    {"full_width_letters", u"ｕｔｆ－８", cpUndetermined},
    {"blank_is_part_of_the_name", u" utf-8", cpUndetermined},
};

// An alias is found anywhere in the text, and the first one in table order wins, not the best fit.
// Shift_JIS contains jis and so ends at 50220, and the us in x-status gives 20127 although
// charset=utf-8 follows. EUCJIS gets 20932 because its alias is tried before jis.
const TNameCase kFromStringCases[] = {
    {"no_alias", u"text/plain; charset=iso-8859-1", cpUndetermined},
    {"eucjis_before_jis", u"text/plain; charset=EUCJIS", 20932},
    {"shift_jis_through_jis", u"text/plain; charset=Shift_JIS", 50220},
    {"sjis_through_jis", u"text/plain; charset=sjis", 50220},
    {"underscore_found_as_iso_2022_jp", u"text/plain; charset=_iso-2022-jp", 50220},
    {"us_anywhere", u"text/plain; x-status=1; charset=utf-8", 20127},
    {"utf8", u"text/plain; charset=utf-8", 65001},
    {"empty", u"", cpUndetermined},
};
} // namespace

TEST(TCodePageTest, GetCodePageAsksTheTableThenTheRegistry)
{
    const TCodePage& codePage = TCodePage::GetInstance();
    for (const auto& c : kGetCodePageCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codePage.GetCodePage(c.charset), c.codePage);
    }
}

TEST(TCodePageTest, RegistryGivesTheInternetEncoding)
{
    EXPECT_EQ(TCodePage::CharsetToCodePage(u"euc-jp"), 51932);
    EXPECT_EQ(TCodePage::CharsetToCodePage(u"csISO2022JP"), 50221);
    EXPECT_EQ(TCodePage::CharsetToCodePage(u"PDC"), 50220);
    EXPECT_EQ(TCodePage::CharsetToCodePage(u"nothing"), cpUndetermined);
}

TEST(TCodePageTest, GetCodePageFromStringFindsTheFirstAliasInTableOrder)
{
    for (const auto& c : kFromStringCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TCodePage::GetCodePageFromString(c.charset), c.codePage);
    }
}

TEST(TCodePageTest, CodePageToCharsetGivesTheMimeName)
{
    EXPECT_EQ(TCodePage::CodePageToCharset(932), u"shift_jis");
    EXPECT_EQ(TCodePage::CodePageToCharset(20932), u"euc-jp");
    // Two numbers share this name, so it can lead back to just one of them, 51932.
    EXPECT_EQ(TCodePage::CodePageToCharset(51932), u"euc-jp");
    EXPECT_EQ(TCodePage::CodePageToCharset(50220), u"iso-2022-jp");
    EXPECT_EQ(TCodePage::CodePageToCharset(65001), u"utf-8");
    EXPECT_EQ(TCodePage::CodePageToCharset(12345), u"");
    EXPECT_EQ(TCodePage::CodePageToCharset(cpUndetermined), u"");
}

TEST(TCodePageTest, EveryNamedCodePageIsConvertedAndItsNameLeadsBack)
{
    // 20932 and 50222 are not in the list, as their names lead back to 51932 and 50220.
    const TCodePageNumber codePages[] = {
        437,   737,   775,   850,   852,   855,   857,   858,   860,   861,   862,   863,   864,   865,   866,   869,
        874,   932,   936,   949,   950,   1200,  1201,  1250,  1251,  1252,  1253,  1254,  1255,  1256,  1257,  1258,
        1361,  10000, 10007, 12000, 12001, 20127, 20866, 21866, 28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598,
        28599, 28603, 28605, 38598, 50220, 50221, 50225, 51932, 51936, 51949, 54936, 65000, 65001,
    };
    for (const TCodePageNumber codePage : codePages) {
        SCOPED_TRACE(codePage);
        EXPECT_TRUE(TCodePageConverter::IsKnownCodePage(codePage));
        const std::u16string name = TCodePage::CodePageToCharset(codePage);
        // Stops the test here, since looking up an empty name would say nothing about the code
        // page.
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(TCodePage::CharsetToCodePage(name), codePage);
    }
    // 50222 has no MIME name of its own
    EXPECT_EQ(TCodePage::CharsetToCodePage(TCodePage::CodePageToCharset(50222)), 50220);
}

TEST(TCodePageTest, PreambleOfTheUnicodeCodePagesOnly)
{
    EXPECT_EQ(TCodePage::GetPreamble(65001), "\xEF\xBB\xBF");
    EXPECT_EQ(TCodePage::GetPreamble(1200), "\xFF\xFE");
    EXPECT_EQ(TCodePage::GetPreamble(1201), "\xFE\xFF");
    // Known code pages without a preamble, 12000 among them, give an empty string; unknown numbers
    // throw, as the next test shows.
    for (const TCodePageNumber codePage : {0, 932, 65000, 20932, 50220, 12000}) {
        SCOPED_TRACE(codePage);
        EXPECT_EQ(TCodePage::GetPreamble(codePage), "");
    }
}

TEST(TCodePageTest, PreambleOfAnUnknownCodePageRaises)
{
    for (const TCodePageNumber codePage : {12345, 0xFFFF}) {
        SCOPED_TRACE(codePage);
        try {
            TCodePage::GetPreamble(codePage);
            // Reached just when nothing was thrown. The catch is written out because the message
            // text is checked as well.
            ADD_FAILURE() << "no exception";
        } catch (const EEncodingError& error) {
            EXPECT_EQ(error.Message(), u"コード ページが無効です");
        }
    }
}

TEST(TCodePageTest, ThreadsShareOneInstance)
{
    // Sized before the threads start: each one writes its own element, so no lock is needed, but
    // the vector must not grow meanwhile.
    std::vector<const TCodePage*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // i is captured by value, since the loop changes it while the threads run.
        threads.emplace_back([&seen, i] { seen[i] = &TCodePage::GetInstance(); });
    }
    // The results may be read once the threads have ended, and destroying a std::thread that was
    // not joined would end the program.
    for (auto& thread : threads) {
        thread.join();
    }
    for (const TCodePage* instance : seen) {
        EXPECT_EQ(instance, &TCodePage::GetInstance());
    }
}
