/*
 * Checks TMemIniFile from three sides: how it parses and prints ini text in memory, which encoding
 * it picks when loading and saving, and what a save does to the folder around the file. The memory
 * tests start from FromText or an ini built by writes, then read values back or compare GetText.
 * The file tests put raw bytes in place, load them, change a value and call UpdateFile; comparing
 * the bytes on disk shows faults that reading back with the same class could hide. The fixture's
 * folder starts empty, so its listing also shows whether a save left a stray file.
 */
#include "common/Tmeminifile.h"

#include "base/Exception.h"
#include "base/Utf.h"
#include "platform/codepage/CodePageConverter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Gives each test a folder of its own, made before it and deleted after it, so the files of one
// test can't reach another.
class TmeminifileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string name = (fs::temp_directory_path() / "tovren-ini-XXXXXX").string();
        // mkdtemp writes its chosen characters over the XXXXXX in place, so it needs the writable
        // buffer of name, and m_folder can take the path only afterwards.
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        m_folder = name;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // A test can end early while its folder is still read-only, and then the files in it could
        // not be deleted, so the owner's rights come back first. The overloads with an error code
        // keep a failure here from throwing out of the teardown.
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_folder, ignored);
    }

    fs::path File(const char* name) const { return m_folder / name; }

    static void WriteBytes(const fs::path& file, std::string_view bytes)
    {
        // Binary mode and the explicit size keep zero bytes and line breaks exactly as given,
        // which the UTF-16 samples need.
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string ReadBytes(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // The directory iterator gives no fixed order, so the names are sorted before a test
        // compares them with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Tests that depend on Shift_JIS bytes ask this first and skip themselves where the converter
    // doesn't know the code page.
    static bool AnsiAvailable() { return TCodePageConverter::IsKnownCodePage(cpAnsi); }

    fs::path m_folder;
};

// Goes through SetText, the same parser input a test can feed with GetText, and returns by value
// so that the caller can keep the result const.
TMemIniFile FromText(std::u16string_view text)
{
    TMemIniFile ini("");
    ini.SetText(text);
    return ini;
}
} // namespace

TEST_F(TmeminifileTest, ReadsSectionsAndKeys)
{
    // The text mixes CRLF, a lone LF and a lone CR, and each of them must end a line. A key stops
    // at the first equals sign, so Subject keeps the second one in its value. The later [EML]
    // carries on the section that [ Eml ] opened.
    const TMemIniFile ini = FromText(u"ignored=before any section\r\n"
                                     u"  [ Eml ]  \r\n"
                                     u"; a comment=not a key\r\n"
                                     u"  Path = C:\\mail \r\n"
                                     u"Subject= 注文 = 確認\n"
                                     u"no equals sign\r"
                                     u"Empty=\r\n"
                                     u"path=second value\r\n"
                                     u"[]\r\n"
                                     u"=nameless\r\n"
                                     u"[EML]\r\n"
                                     u"Later=more\r\n");
    const struct
    {
        const char* name;
        std::u16string_view section;
        std::u16string_view key;
        std::u16string_view expected;
    } cases[] = {
        {"key_and_value_trimmed", u"EML", u"PATH", u"C:\\mail"},
        {"value_keeps_later_equals", u"eml", u"subject", u"注文 = 確認"},
        {"empty_value", u"Eml", u"Empty", u""},
        {"repeated_key_keeps_first", u"EML", u"Path", u"C:\\mail"},
        {"repeated_section_goes_on", u"EML", u"LATER", u"more"},
        {"nameless_section_and_key", u"", u"", u"nameless"},
        {"comment_is_no_key", u"EML", u"; a comment", u"(default)"},
        {"line_without_equals_is_no_key", u"EML", u"no equals sign", u"(default)"},
        {"line_before_sections_is_no_key", u"", u"ignored", u"(default)"},
        {"missing_section", u"POP3", u"Path", u"(default)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The default is a text no key holds, so a missing key can't be mistaken for one with an
        // empty value.
        EXPECT_EQ(ini.ReadString(c.section, c.key, u"(default)"), c.expected);
    }
    // Names come in order of first appearance and in their first spelling, without the blanks
    // inside the brackets. The nameless section counts as a section too.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::u16string>{u"Eml", u""}));
    EXPECT_EQ(ini.ReadSection(u"EML"), (std::vector<std::u16string>{u"Path", u"Subject", u"Empty", u"Later"}));
}

TEST_F(TmeminifileTest, ReadsIntegersAndBooleans)
{
    // A value is taken whole or not at all: 12abc gives the default, not 12. Hex digits fill a
    // 32-bit pattern, so $FFFFFFFF is -1, while 0x100000000 needs a 33rd bit and falls back to the
    // default.
    const struct
    {
        const char* name;
        std::u16string_view value;
        std::int32_t expected; // 777 is the default
    } cases[] = {
        {"decimal", u"12", 12},
        {"negative", u"-5", -5},
        {"plus", u"+7", 7},
        {"zero", u"0", 0},
        {"blanks_around", u" 42\t", 42},
        {"hex_0x", u"0x1F", 31},
        {"hex_0X_lower_digits", u"0X1f", 31},
        {"hex_dollar", u"$ff", 255},
        {"negative_hex", u"-$10", -16},
        {"hex_full_pattern", u"$FFFFFFFF", -1},
        {"largest", u"2147483647", 2147483647},
        {"smallest", u"-2147483648", INT32_MIN},
        {"too_large", u"2147483648", 777},
        {"too_small", u"-2147483649", 777},
        {"hex_too_long", u"0x100000000", 777},
        {"many_digits", u"99999999999999999999999", 777},
        {"trailing_letters", u"12abc", 777},
        {"letters", u"abc", 777},
        {"empty", u"", 777},
        {"prefix_only_0x", u"0x", 777},
        {"prefix_only_dollar", u"$", 777},
        {"sign_only", u"-", 777},
        {"fraction", u"1.5", 777},
        {"blank_inside", u"1 2", 777},
        {"full_width_digits", u"１２", 777},
        {"hex_digit_without_prefix", u"1F", 777},
    };
    TMemIniFile ini("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ini.WriteString(u"S", u"K", c.value);
        EXPECT_EQ(ini.ReadInteger(u"S", u"K", 777), c.expected);
        // Text that is no number gives the default here too: abc has expected 777, so it reads
        // true with default true and false with default false. Zero is false both times. The two
        // checks hold only while no case stores a real 777.
        EXPECT_EQ(ini.ReadBool(u"S", u"K", true), c.expected != 0);
        EXPECT_EQ(ini.ReadBool(u"S", u"K", false), c.expected != 0 && c.expected != 777);
    }
    EXPECT_EQ(ini.ReadInteger(u"S", u"Missing", -3), -3);
    EXPECT_TRUE(ini.ReadBool(u"S", u"Missing", true));
    EXPECT_FALSE(ini.ReadBool(u"Missing", u"K", false));
}

TEST_F(TmeminifileTest, WritesValuesKeepingFirstSpelling)
{
    TMemIniFile ini("");
    ini.WriteString(u"Eml", u"Path", u"a");
    ini.WriteString(u"EML", u"PATH", u"b");
    ini.WriteInteger(u"eml", u"Count", -12);
    ini.WriteBool(u"TIMER", u"On", true);
    ini.WriteBool(u"TIMER", u"Off", false);
    // The second write found Path under the name PATH and changed only its value. Booleans are
    // stored as 1 and 0, and a blank line closes each section, the last one too.
    EXPECT_EQ(ini.GetText(), u"[Eml]\r\nPath=b\r\nCount=-12\r\n\r\n[TIMER]\r\nOn=1\r\nOff=0\r\n\r\n");
    EXPECT_TRUE(ini.SectionExists(u"eMl"));
    EXPECT_TRUE(ini.ValueExists(u"eml", u"count"));
    EXPECT_FALSE(ini.ValueExists(u"eml", u"Missing"));
    EXPECT_FALSE(ini.ValueExists(u"Missing", u"Path"));

    ini.DeleteKey(u"EML", u"path");
    // Deleting a key that isn't there, or a key of a section that isn't there, does nothing and
    // raises nothing.
    ini.DeleteKey(u"EML", u"Missing");
    ini.DeleteKey(u"Missing", u"Path");
    EXPECT_EQ(ini.ReadSection(u"Eml"), (std::vector<std::u16string>{u"Count"}));
    ini.EraseSection(u"timer");
    EXPECT_FALSE(ini.SectionExists(u"TIMER"));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::u16string>{u"Eml"}));
    ini.Clear();
    EXPECT_EQ(ini.GetText(), u"");
}

TEST_F(TmeminifileTest, KeysAndSectionsAreFoundAfterOthersBeforeThemGo)
{
    TMemIniFile ini = FromText(u"[A]\r\nk=a\r\n[B]\r\nk0=b0\r\nk1=b1\r\nk2=b2\r\n[C]\r\nx=c\r\n");
    // Removing k0 and then section A moves the entries behind them forward: B goes from second to
    // first section and k1 from second to first key. A lookup that kept the old positions would
    // now hit the wrong entry or run past the end.
    ini.DeleteKey(u"b", u"K0");
    ini.EraseSection(u"a");
    EXPECT_EQ(ini.ReadString(u"B", u"k1", u""), u"b1");
    EXPECT_EQ(ini.ReadString(u"b", u"K2", u""), u"b2");
    EXPECT_EQ(ini.ReadString(u"c", u"X", u""), u"c");
    ini.WriteString(u"B", u"K2", u"new");
    ini.WriteString(u"C", u"y", u"c2");
    // Erasing leaves nothing of a section's old place or spelling: written again as a, it comes
    // last and under the new name.
    ini.WriteString(u"a", u"K", u"again");
    EXPECT_EQ(ini.GetText(), u"[B]\r\nk1=b1\r\nk2=new\r\n\r\n[C]\r\nx=c\r\ny=c2\r\n\r\n[a]\r\nK=again\r\n\r\n");
}

TEST_F(TmeminifileTest, ManyKeysAreEachFoundInAnyCaseAndTheFirstOfARepeatedOneStays)
{
    constexpr int kKeys = 5000;
    std::u16string text = u"[UIDL]\r\n";
    for (int i = 0; i < kKeys; ++i)
        text += u"Item" + Utf8ToUtf16(std::to_string(i)) + u"=" + Utf8ToUtf16(std::to_string(i * 7)) + u"\r\n";
    // Item7 already holds 49, so this line must neither change it nor add a key; the count stays
    // at 5000.
    text += u"ITEM7=later\r\n";
    TMemIniFile ini = FromText(text);
    ASSERT_EQ(ini.ReadSection(u"uidl").size(), std::size_t{kKeys});
    // Odd numbers are asked for as ITEM and even ones as item, while the text spells them Item, so
    // no lookup here can succeed by an exact match.
    for (int i = 0; i < kKeys; ++i)
        ASSERT_EQ(ini.ReadInteger(u"Uidl", (i % 2 ? u"ITEM" : u"item") + Utf8ToUtf16(std::to_string(i)), -1), i * 7)
            << i;
    ini.WriteInteger(u"UIDL", u"iTeM4999", 1);
    EXPECT_EQ(ini.ReadSection(u"UIDL").back(), u"Item4999") << "written in place, first spelling kept";
    EXPECT_EQ(ini.ReadInteger(u"UIDL", u"Item4999", -1), 1);
}

TEST_F(TmeminifileTest, TextRoundTripsAndNamesMatchOnlyAsciiCase)
{
    TMemIniFile ini("");
    ini.WriteString(u"注文", u"Ä", u"x");
    // Only the letters A to Z match without regard to case. Ä and ä are two different keys, so a
    // full Unicode case folding would change which entries are found.
    EXPECT_EQ(ini.ReadString(u"注文", u"ä", u"none"), u"none");
    EXPECT_EQ(ini.ReadString(u"注文", u"Ä", u"none"), u"x");

    // Parsing the printed text and printing it again must give the same text, so GetText may write
    // nothing that SetText reads differently.
    const TMemIniFile copy = FromText(ini.GetText());
    EXPECT_EQ(copy.GetText(), ini.GetText());
    EXPECT_EQ(FromText(u"").GetText(), u"");
}

TEST_F(TmeminifileTest, MissingFileGivesEmptyIniInAnsi)
{
    // A file that doesn't exist is no error, unlike one that exists but can't be read; reads then
    // simply give their defaults.
    const TMemIniFile ini(File("none.ini"));
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_EQ(ini.Encoding(), cpAnsi);
    EXPECT_EQ(ini.ReadString(u"A", u"B", u"default"), u"default");
}

TEST_F(TmeminifileTest, ReadsAndRewritesInTheEncodingOfItsByteOrderMark)
{
    // The UTF-16 samples hold zero bytes, so their length is passed: 2 bytes of mark and 13 units
    // of 2 bytes make 28. Without it the little-endian string would end at its first zero, right
    // after the opening bracket.
    const struct
    {
        const char* name;
        TCodePageNumber encoding;
        std::string bytes; // "[注文]\r\nK=①\r\n\r\n"
    } cases[] = {
        {"utf8", 65001, "\xEF\xBB\xBF[\xE6\xB3\xA8\xE6\x96\x87]\r\nK=\xE2\x91\xA0\r\n\r\n"},
        {"utf16le", 1200, std::string("\xFF\xFE[\0\xE8\x6C\x87\x65]\0\r\0\n\0K\0=\0\x60\x24\r\0\n\0\r\0\n\0", 28)},
        {"utf16be", 1201,
         std::string("\xFE\xFF"
                     "\0["
                     "\x6C\xE8"
                     "\x65\x87"
                     "\0]"
                     "\0\r"
                     "\0\n"
                     "\0K"
                     "\0="
                     "\x24\x60"
                     "\0\r"
                     "\0\n"
                     "\0\r"
                     "\0\n",
                     28)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = File(c.name);
        WriteBytes(file, c.bytes);
        TMemIniFile ini(file);
        EXPECT_EQ(ini.Encoding(), c.encoding);
        EXPECT_EQ(ini.ReadString(u"注文", u"k", u""), u"①");

        // A save without a change must give the same bytes, which is why the samples already have
        // CRLF breaks and the blank line after the section.
        ini.UpdateFile();
        EXPECT_EQ(ReadBytes(file), c.bytes);
        ini.WriteString(u"注文", u"K", u"②");
        ini.UpdateFile();
        // A fresh object reads the file, so the value and the encoding checked here come from disk
        // and not from the state of ini.
        const TMemIniFile reread(file);
        EXPECT_EQ(reread.Encoding(), c.encoding);
        EXPECT_EQ(reread.ReadString(u"注文", u"K", u""), u"②");
    }
}

TEST_F(TmeminifileTest, DamagedUnicodeFilesStillRead)
{
    const fs::path oddUtf16 = File("odd.ini");
    // The mark and seven units take 16 bytes, and the 17th is half a unit. It becomes one U+FFFD
    // at the end of the value instead of vanishing or failing the load.
    WriteBytes(oddUtf16, std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0v\0\x41", 17));
    const TMemIniFile utf16(oddUtf16);
    EXPECT_EQ(utf16.ReadString(u"S", u"K", u""), u"v\uFFFD");

    const fs::path brokenUtf8 = File("broken.ini");
    // E3 81 opens a three-byte character that the line break cuts short. Both bytes together
    // become one U+FFFD, and the break still ends the line.
    WriteBytes(brokenUtf8, "\xEF\xBB\xBF[S]\nK=a\xE3\x81\n");
    const TMemIniFile utf8(brokenUtf8);
    EXPECT_EQ(utf8.ReadString(u"S", u"K", u""), u"a\uFFFD");

    const fs::path bomOnly = File("bom.ini");
    // A mark with nothing behind it still sets the encoding, here big-endian UTF-16.
    WriteBytes(bomOnly, "\xFE\xFF");
    const TMemIniFile empty(bomOnly);
    EXPECT_EQ(empty.Encoding(), 1201);
    EXPECT_TRUE(empty.ReadSections().empty());
}

TEST_F(TmeminifileTest, FileWithoutMarkIsReadAndWrittenInAnsi)
{
    if (!AnsiAvailable())
        GTEST_SKIP() << "the conversion of code page 932 is not there";
    const fs::path file = File("project.TovrenR");
    // The byte 83 can't begin a UTF-8 character, so the value is not taken for unmarked UTF-8.
    const std::string bytes = "[EML]\r\nName=\x83\x41\x87\x40\r\n\r\n"; // "ア①" in Shift_JIS
    WriteBytes(file, bytes);
    TMemIniFile ini(file);
    EXPECT_EQ(ini.Encoding(), cpAnsi);
    EXPECT_EQ(ini.ReadString(u"eml", u"name", u""), u"ア①");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(TmeminifileTest, FileWithoutMarkIsUtf8WhenItsBytesAreUtf8)
{
    if (!AnsiAvailable())
        GTEST_SKIP() << "the conversion of code page 932 is not there";
    // Without a mark the bytes decide. D0 96 has no whole Shift_JIS reading, because 96 needs a
    // second byte and the line break after it can't be one; it is expected as UTF-8. C3 A9 is
    // valid both ways and stays Shift_JIS. Plain ASCII is the same in both and reports cpAnsi.
    const struct
    {
        const char* name;
        std::string bytes; // "[EXT]\r\nFILE_TYPE=<value>\r\n\r\n"
        std::u16string_view value;
        TCodePageNumber encoding;
    } cases[] = {
        {"utf8_japanese", "TovrenR \xE3\x83\x97\xE3\x83\xAD\xE3\x82\xB8\xE3\x82\xA7\xE3\x82\xAF\xE3\x83\x88",
         u"TovrenR プロジェクト", 65001},
        {"utf8_cyrillic", "\xD0\x96", u"Ж", 65001},
        {"ascii_only", "TovrenR", u"TovrenR", cpAnsi},
        {"shift_jis_japanese", "\x8E\xF3\x92\x8D \x83\x81\x81\x5B\x83\x8B", u"受注 メール", cpAnsi},
        // a rare kanji before punctuation can be UTF-8 too; no such pair turned up in real Japanese text
        {"shift_jis_rare_kanji_pair_valid_as_utf8", "\xE0\xA0\x81\x41", u"\u0801A", 65001},
        // "ﾉｼ" is "ɼ" in UTF-8; Japanese UTF-8 always holds three-byte forms, so the older reading wins
        {"shift_jis_half_width_katakana_valid_as_utf8", "\xC9\xBC", u"ﾉｼ", cpAnsi},
        {"utf8_latin_letters_read_as_half_width_katakana", "\xC3\xA9", u"ﾃｩ", cpAnsi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = File(c.name);
        const std::string bytes = "[EXT]\r\nFILE_TYPE=" + c.bytes + "\r\n\r\n";
        WriteBytes(file, bytes);
        TMemIniFile ini(file);
        EXPECT_EQ(ini.Encoding(), c.encoding);
        // The mark is a state apart from the encoding: 65001 without a mark must be told from
        // 65001 with one, or the save would add three bytes.
        EXPECT_FALSE(ini.HasByteOrderMark());
        EXPECT_EQ(ini.ReadString(u"EXT", u"FILE_TYPE", u""), c.value);
        ini.UpdateFile();
        EXPECT_EQ(ReadBytes(file), bytes) << "rewritten as it was read";
    }
}

TEST_F(TmeminifileTest, UnmarkedUtf8StaysUnmarkedUtf8)
{
    const fs::path file = File("linux.ini");
    WriteBytes(file, "[EML]\nDIRECTORY=/home/\xE5\xB1\xB1\xE7\x94\xB0\n");
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString(u"EML", u"DIRECTORY", u""), u"/home/山田");
    ini.WriteString(u"EML", u"MAILTYPE", u"①");
    ini.UpdateFile();
    // The save turns the LF breaks into CRLF and closes the section with a blank line, but it
    // stays in UTF-8 and adds no mark.
    EXPECT_EQ(ReadBytes(file), "[EML]\r\nDIRECTORY=/home/\xE5\xB1\xB1\xE7\x94\xB0\r\nMAILTYPE=\xE2\x91\xA0\r\n\r\n");
}

TEST_F(TmeminifileTest, AnsiBytesThatWouldReadAsUtf8AreWrittenAsUtf8WithMark)
{
    if (!AnsiAvailable())
        GTEST_SKIP() << "the conversion of code page 932 is not there";
    // the Shift_JIS bytes of "螟画鋤" are the UTF-8 of "変換"
    const fs::path file = File("ambiguous.ini");
    // The file doesn't exist yet, so the ini starts in cpAnsi. The first value fits Shift_JIS, but
    // a reader would take its unmarked bytes E5 A4 89 E6 8F 9B for UTF-8, so the save has to
    // change the encoding.
    TMemIniFile ini(file);
    ini.WriteString(u"EML", u"DIRECTORY", u"螟画鋤");
    ini.UpdateFile();
    EXPECT_TRUE(ReadBytes(file).starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(TMemIniFile(file).ReadString(u"EML", u"DIRECTORY", u""), u"螟画鋤");

    // The choice is made anew at each save: after writing UTF-8 with a mark, the same object goes
    // back to unmarked Shift_JIS for a value that reads back right.
    ini.WriteString(u"EML", u"DIRECTORY", u"ﾉｼ");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(file), "[EML]\r\nDIRECTORY=\xC9\xBC\r\n\r\n") << "read back as Shift_JIS";
}

TEST_F(TmeminifileTest, AnsiFileTakesUtf8WithMarkWhenAValueDoesNotFit)
{
    if (!AnsiAvailable())
        GTEST_SKIP() << "the conversion of code page 932 is not there";
    // Code page 932 has neither ü nor the emoji, so this one value moves the whole file to UTF-8,
    // where a replacement character would have lost text.
    const std::u16string value = u"/home/Müller/注文 😀";
    const std::string utf8 = "\xEF\xBB\xBF[EML]\r\nDIRECTORY=" + Utf16ToUtf8(value) + "\r\n\r\n";

    TMemIniFile created(File("new.ini"));
    created.WriteString(u"EML", u"DIRECTORY", value);
    created.UpdateFile();
    EXPECT_EQ(ReadBytes(File("new.ini")), utf8);

    const fs::path old = File("old.ini");
    // The value is 注文 in Shift_JIS. Its first byte 92 can't begin a UTF-8 character, so the file
    // loads as cpAnsi and the switch happens only at the save.
    WriteBytes(old, "[EML]\r\nDIRECTORY=\x92\x8D\x95\xB6\r\n");
    TMemIniFile ansi(old);
    ASSERT_EQ(ansi.Encoding(), cpAnsi);
    ansi.WriteString(u"EML", u"DIRECTORY", value);
    ansi.UpdateFile();
    EXPECT_EQ(ReadBytes(old), utf8);
    const TMemIniFile reread(old);
    EXPECT_EQ(reread.Encoding(), 65001);
    EXPECT_TRUE(reread.HasByteOrderMark());
    EXPECT_EQ(reread.ReadString(u"EML", u"DIRECTORY", u""), value);
}

TEST_F(TmeminifileTest, NewFileIsWrittenInAnsiWithoutMark)
{
    if (!AnsiAvailable())
        GTEST_SKIP() << "the conversion of code page 932 is not there";
    const fs::path file = File("new.ini");
    TMemIniFile ini(file);
    // ア fits code page 932 and its bytes 83 41 are not valid UTF-8, so there is no reason to write
    // a mark.
    ini.WriteString(u"SYSTEM", u"Name", u"ア");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(file), "[SYSTEM]\r\nName=\x83\x41\r\n\r\n");
}

TEST_F(TmeminifileTest, SaveReplacesTheFileKeepingItsMode)
{
    const fs::path file = File("keep.ini");
    WriteBytes(file, "\xEF\xBB\xBF[A]\r\nB=1\r\n");
    // Mode 0640 differs from the 0644 that a new file gets under the common mask 022, so there a
    // save that forgot to carry the mode over would show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TMemIniFile ini(file);
    ini.WriteString(u"A", u"B", u"2");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF[A]\r\nB=2\r\n\r\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the ini itself may be left; a temporary file of the save would appear in this list.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"keep.ini"});
}

TEST_F(TmeminifileTest, NewFileGetsTheModeOfTheUmask)
{
    // A new file asks for 0666, and the mask 027 leaves 0640. The mask belongs to the whole
    // process, so it is put back before the first assertion that can leave the test.
    const mode_t old = ::umask(027);
    const fs::path file = File("new.ini");
    TMemIniFile ini(file);
    ini.SetEncoding(65001);
    ini.WriteString(u"A", u"B", u"c");
    ini.UpdateFile();
    ::umask(old);
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The bits above 07777 hold the file type and are kept out of the comparison.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"new.ini"});
}

TEST_F(TmeminifileTest, SaveThroughALinkReplacesTheFileItPointsTo)
{
    const fs::path target = File("real.ini");
    const fs::path link = File("link.ini");
    WriteBytes(target, "\xEF\xBB\xBF[A]\r\n");
    fs::create_symlink(target, link);
    TMemIniFile ini(link);
    ini.WriteString(u"A", u"B", u"c");
    ini.UpdateFile();
    // Renaming a new file onto the link's own path would turn the link into a plain file; the save
    // has to replace the file behind it.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "\xEF\xBB\xBF[A]\r\nB=c\r\n\r\n");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"link.ini", "real.ini"}));
}

TEST_F(TmeminifileTest, SaveThroughADanglingLinkKeepsTheLinkAndMakesItsFile)
{
    // The relative target counts from the link's folder and not from the working directory, so
    // made.ini must appear beside the link. Loading through the dangling link counts as a missing
    // file and raises nothing.
    fs::create_symlink("made.ini", File("link.ini"));
    TMemIniFile ini(File("link.ini"));
    ini.WriteString(u"A", u"B", u"c");
    ini.UpdateFile();
    EXPECT_TRUE(fs::is_symlink(File("link.ini")));
    EXPECT_EQ(TMemIniFile(File("made.ini")).ReadString(u"A", u"B", u""), u"c");
}

TEST_F(TmeminifileTest, LongestLegalNamesCanBeSaved)
{
    // Common Linux file systems allow 255 bytes for a name. A temporary name made by adding to the
    // full file name would pass that limit for the longest names and make a legal file impossible
    // to save.
    for (const std::size_t length : {247u, 248u, 255u}) {
        SCOPED_TRACE(length);
        // The four characters of .ini count as well: a length of 255 takes 251 times n.
        const fs::path file = m_folder / (std::string(length - 4, 'n') + ".ini");
        TMemIniFile ini(file);
        ini.WriteString(u"A", u"B", u"c");
        ini.UpdateFile();
        EXPECT_EQ(TMemIniFile(file).ReadString(u"A", u"B", u""), u"c");
        fs::remove(file);
    }
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(TmeminifileTest, FailedSaveLeavesOldFileAndNoTemporaryFile)
{
    const fs::path file = File("old.ini");
    const std::string oldBytes = "\xEF\xBB\xBF[A]\r\nB=old\r\n";
    WriteBytes(file, oldBytes);
    TMemIniFile ini(file);
    ini.WriteString(u"A", u"B", std::u16string(4096, u'x'));

    // a file-size limit makes the write fail for every user, root too
    struct rlimit oldLimit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    // Passing the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored, the write itself fails and the error can reach UpdateFile.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = oldLimit;
    // Only the soft limit is lowered, to far less than the 4096 characters of the value. The hard
    // limit stays, so the process may raise the soft one again.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& e) {
        // The message has to name the file, since the exception is all a caller gets to tell which
        // save failed.
        EXPECT_NE(e.Message().find(Utf8ToUtf16(file.string())), std::u16string::npos) << e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    // The handler comes back after the limit is lifted, so no write in between can raise the
    // signal with its default action. Both settings belong to the whole process and must not reach
    // later tests.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ReadBytes(file), oldBytes);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"old.ini"});
}

TEST_F(TmeminifileTest, SaveIntoAFolderThatCannotBeWrittenRaises)
{
    // Loading from a folder that isn't there still counts as a missing file; only the save raises.
    TMemIniFile inMissingFolder(File("missing/a.ini"));
    inMissingFolder.SetEncoding(65001);
    inMissingFolder.WriteString(u"A", u"B", u"c");
    EXPECT_THROW(inMissingFolder.UpdateFile(), EInOutError);

    // The object is made before the folder, because loading a path that is already a folder raises
    // at once. The save must then fail without leaving anything inside the folder or beside it.
    TMemIniFile onAFolder(File("folder"));
    onAFolder.SetEncoding(65001);
    onAFolder.WriteString(u"A", u"B", u"c");
    fs::create_directory(File("folder"));
    EXPECT_THROW(onAFolder.UpdateFile(), EInOutError);
    EXPECT_TRUE(fs::is_empty(File("folder")));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"folder"});
    fs::remove(File("folder"));

    // The cases above don't depend on permission bits, so they have already run for root when this
    // skip comes.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    const fs::path file = File("locked.ini");
    WriteBytes(file, "\xEF\xBB\xBF[A]\r\n");
    // The file keeps its own mode. What is gone is the right to create or rename entries in its
    // folder, which replacing the file needs.
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    TMemIniFile ini(file);
    ini.WriteString(u"A", u"B", u"c");
    EXPECT_THROW(ini.UpdateFile(), EInOutError);
    fs::permissions(m_folder, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF[A]\r\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"locked.ini"});
}

TEST_F(TmeminifileTest, TextThatCannotBeEncodedIsNotSaved)
{
    const fs::path file = File("old.ini");
    WriteBytes(file, "\xEF\xBB\xBF[A]\r\n");
    TMemIniFile ini(file);
    ini.SetEncoding(12345); // no such code page
    ini.WriteString(u"A", u"B", u"c");
    // SetEncoding took the unknown number without raising, so the error comes only with the save,
    // and by then the old file must not have been touched.
    EXPECT_THROW(ini.UpdateFile(), EInOutError);
    EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF[A]\r\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"old.ini"});
}

TEST_F(TmeminifileTest, FileThatCannotBeReadRaises)
{
    EXPECT_THROW(TMemIniFile{m_folder}, EInOutError);

    const fs::path notAFolder = File("plain");
    WriteBytes(notAFolder, "x");
    // Opening a path below a plain file fails with "not a directory" instead of "no such file",
    // and that must not pass for a missing file.
    EXPECT_THROW(TMemIniFile{notAFolder / "a.ini"}, EInOutError);

    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const fs::path locked = File("locked.ini");
    WriteBytes(locked, "\xEF\xBB\xBF[A]\r\n");
    // Deleting a file needs rights on its folder and not on the file, so the teardown can still
    // remove this one.
    fs::permissions(locked, fs::perms::none);
    EXPECT_THROW(TMemIniFile{locked}, EInOutError);
}
