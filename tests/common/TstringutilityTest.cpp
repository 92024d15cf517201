/*
 * Checks the static helpers of TStringUtility: splitting text and bytes, reading a stream into
 * lines, regex groups, code page detection and opening a file or link. The split tables are
 * written once as UTF-16, and Narrow turns them into bytes so that both overloads are held to the
 * same results. The OpenFile tests replace either the installed opener or PATH, which are shared
 * by the whole process, so each change has to be undone before the next test.
 */
#include "common/Tstringutility.h"

#include "base/Exception.h"
#include "platform/stream/MemoryStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {
using TTexts = std::vector<std::u16string>;
using TByteLines = std::vector<std::string>;

// The byte form must cut the same ASCII text at the same places as the text form.
TByteLines Narrow(const TTexts& texts)
{
    TByteLines lines;
    // Each UTF-16 unit is cut down to one char, which is right only for ASCII; the split tables
    // must therefore stay ASCII.
    for (const std::u16string& text : texts)
        lines.emplace_back(text.begin(), text.end());
    return lines;
}

std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

// Two tests share these cases, one passing the delimiter itself and one a list that holds just
// this delimiter.
struct TSplitCase
{
    const char* name;
    std::u16string_view text;
    std::u16string_view delimiter;
    bool keep;
    TTexts expected;
};

// The search goes on behind the delimiter it found: aaa cut at aa matches at 0, goes on at 2 and
// leaves an empty piece and a. A delimiter at the end opens one more, empty piece, and an empty
// text gives one empty piece.
const TSplitCase kSplitCases[] = {
    {"empty_piece_inside", u"a,b,,c", u",", false, {u"a", u"b", u"", u"c"}},
    {"keep_delimiter", u"a,b,,c", u",", true, {u"a,", u"b,", u",", u"c"}},
    {"trailing_delimiter", u"a,b,", u",", false, {u"a", u"b", u""}},
    {"trailing_delimiter_kept", u"a,b,", u",", true, {u"a,", u"b,", u""}},
    {"leading_delimiter", u",a", u",", false, {u"", u"a"}},
    {"empty_text", u"", u",", false, {u""}},
    {"empty_delimiter", u"a,b", u"", false, {u"a,b"}},
    {"recipients", u"a@x.jp; b@y.jp; c@z.jp", u"; ", false, {u"a@x.jp", u"b@y.jp", u"c@z.jp"}},
    {"overlapping_delimiter", u"aaa", u"aa", false, {u"", u"a"}},
    {"only_delimiter", u",", u",", false, {u"", u""}},
    {"case_sensitive", u"aXbxc", u"x", false, {u"aXb", u"c"}},
};

TEST(TStringUtilitySplit, AtOneDelimiter)
{
    for (const TSplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TStringUtility::Split(c.text, c.delimiter, c.keep), c.expected);
        EXPECT_EQ(TStringUtility::Split(Narrow(c.text), Narrow(c.delimiter), c.keep), Narrow(c.expected));
    }
}

TEST(TStringUtilitySplit, ListOfOneDelimiterActsAsOne)
{
    // A list of one keeps the rules of a single delimiter, so "a,b," still ends with an empty
    // piece, which a longer list would drop.
    for (const TSplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TStringUtility::Split(c.text, TTexts{std::u16string(c.delimiter)}, c.keep), c.expected);
        EXPECT_EQ(TStringUtility::Split(Narrow(c.text), TByteLines{Narrow(c.delimiter)}, c.keep), Narrow(c.expected));
    }
}

struct TSplitAnyCase
{
    const char* name;
    std::u16string_view text;
    TTexts delimiters;
    bool keep;
    TTexts expected;
};

// The earliest match wins, and at the same place the order of the list decides, not the length:
// a--b with - before -- is cut twice and gets an empty piece in the middle. Unlike a single
// delimiter, a list of several leaves no empty last piece, so an empty text gives no pieces.
const TSplitAnyCase kSplitAnyCases[] = {
    {"first_found_wins", u"a;b,c", {u",", u";"}, false, {u"a", u"b", u"c"}},
    {"earlier_in_list_wins_at_same_place", u"a--b", {u"-", u"--"}, false, {u"a", u"", u"b"}},
    {"longer_first_in_list", u"a--b", {u"--", u"-"}, false, {u"a", u"b"}},
    {"keep_winner", u"a;b,c", {u",", u";"}, true, {u"a;", u"b,", u"c"}},
    {"no_empty_last_piece", u"a;b,", {u",", u";"}, false, {u"a", u"b"}},
    {"empty_pieces_inside_stay", u",;a", {u",", u";"}, false, {u"", u"", u"a"}},
    {"empty_text", u"", {u",", u";"}, false, {}},
    {"empty_list", u"a,b", {}, false, {u"a,b"}},
    {"empty_delimiter_in_list", u"a,b", {u"", u","}, false, {u"a", u"b"}},
};

TEST(TStringUtilitySplit, AtSeveralDelimiters)
{
    for (const TSplitAnyCase& c : kSplitAnyCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TStringUtility::Split(c.text, c.delimiters, c.keep), c.expected);
        EXPECT_EQ(TStringUtility::Split(Narrow(c.text), Narrow(c.delimiters), c.keep), Narrow(c.expected));
    }
}

TEST(TStringUtilitySplit, SplitLines)
{
    // CRLF is one break, but LF followed by CR is two. "\r\r\n\n" is therefore CR, CRLF and LF,
    // three empty lines. A break at the very end opens no further line.
    const std::pair<std::u16string_view, TTexts> cases[] = {
        {u"a\r\nb\rc\nd", {u"a", u"b", u"c", u"d"}},
        {u"a\r\n\r\nb", {u"a", u"", u"b"}},
        {u"a\r\n", {u"a"}},
        {u"", {}},
        {u"x", {u"x"}},
        {u"ab\r\nc", {u"ab", u"c"}},
        {u"a\n\rb", {u"a", u"", u"b"}},
        {u"\n\n", {u"", u""}},
        {u"\r", {u""}},
        {u"a\r", {u"a"}},
        {u"\r\r\n\n", {u"", u"", u""}},
        {u"注文\r\n商品", {u"注文", u"商品"}},
    };
    for (const auto& [text, expected] : cases) {
        // Narrow garbles the Japanese case, which does no harm in a label for failure messages.
        SCOPED_TRACE(Narrow(text));
        EXPECT_EQ(TStringUtility::SplitLines(text), expected);
    }
    EXPECT_EQ(TStringUtility::SplitLines(std::string_view("a\r\nb\rc\nd\r\n")), (TByteLines{"a", "b", "c", "d"}));
    // Shift_JIS bytes come through unconverted; the split looks only for the line break.
    EXPECT_EQ(TStringUtility::SplitLines(std::string_view("\x82\xa0\r\n\x82\xa2")),
              (TByteLines{"\x82\xa0", "\x82\xa2"}));
}

TEST(TStringUtilityStream, StreamToLinesCutsAtCrLfOnly)
{
    // A lone LF or CR stays inside its line here, and a CRLF at the end does open an empty last
    // line, both unlike SplitLines. The sample with a zero byte passes its length, 6, or the
    // string would end after a.
    const std::pair<std::string, TByteLines> cases[] = {
        {"a\r\nb\nc\rd", {"a", "b\nc\rd"}},
        {"no break", {"no break"}},
        {"\r\n", {"", ""}},
        {"", {""}},
        {"a\r\n", {"a", ""}},
        {std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(bytes);
        TMemoryStream stream(bytes);
        // Starting at the end shows that StreamToLines reads the whole stream wherever its
        // position was.
        stream.Seek(0, TSeekOrigin::soEnd);
        EXPECT_EQ(TStringUtility::StreamToLines(stream), expected);
        EXPECT_EQ(stream.GetPosition(), static_cast<std::int64_t>(bytes.size()));
    }
}

// A stream that claims more bytes than it delivers.
class TShortStream : public TMemoryStream
{
public:
    using TMemoryStream::TMemoryStream;
    // For abc this claims 13 bytes, so a reader that trusts the size asks for 10 more than there
    // are.
    std::int64_t GetSize() override { return TMemoryStream::GetSize() + 10; }
};

TEST(TStringUtilityStream, ShortStreamPassesReadError)
{
    TShortStream stream("abc");
    EXPECT_THROW(TStringUtility::StreamToLines(stream), EReadError);
}

TEST(TStringUtilityRegex, GetRegexTextList)
{
    // The list holds the captured groups without the whole match in front. No match gives an empty
    // list, while a broken pattern raises.
    EXPECT_EQ(TStringUtility::GetRegexTextList(u"(ギフト:赤い包装)", u"^\\(([^:]+):(.+)\\)"),
              (TTexts{u"ギフト", u"赤い包装"}));
    EXPECT_TRUE(TStringUtility::GetRegexTextList(u"ギフト", u"^\\(([^:]+):(.+)\\)").empty());
    EXPECT_TRUE(TStringUtility::GetRegexTextList(u"", u"(a)").empty());
    EXPECT_THROW(TStringUtility::GetRegexTextList(u"a", u"(a"), ERegularExpressionError);
}

TEST(TStringUtilityToUnicode, DetectsCodePage)
{
    // The same text comes once as UTF-8 and once as Shift_JIS, and both must give the same result
    // without being told the code page.
    EXPECT_EQ(TStringUtility::ToUnicode("\xE3\x81\x94\xE6\xB3\xA8\xE6\x96\x87\xE3\x81\x82\xE3\x82\x8A"), u"ご注文あり");
    EXPECT_EQ(TStringUtility::ToUnicode("\x82\xB2\x92\x8D\x95\xB6\x82\xA0\x82\xE8"), u"ご注文あり");
    EXPECT_EQ(TStringUtility::ToUnicode("plain"), u"plain");
    EXPECT_EQ(TStringUtility::ToUnicode(""), u"");
}

class TStringUtilityOpenFile : public ::testing::Test
{
protected:
    // The opener outlives the test that set it, and one of them refers to a local vector, so it
    // must be taken out before another test calls OpenFile.
    void TearDown() override { TStringUtility::SetFileOpener(nullptr); }
};

TEST_F(TStringUtilityOpenFile, HandsTargetToInstalledOpener)
{
    std::vector<std::u16string> opened;
    TStringUtility::SetFileOpener([&opened](const std::u16string& target) { opened.push_back(target); });
    TStringUtility::OpenFile(u"https://example.com/ダウンロード");
    TStringUtility::OpenFile(u"");
    // The empty target never reached the opener, or the list would hold two entries.
    EXPECT_EQ(opened, TTexts{u"https://example.com/ダウンロード"});
}

TEST_F(TStringUtilityOpenFile, FailingOpenerRaisesNothing)
{
    TStringUtility::SetFileOpener([](const std::u16string&) { throw EInOutError(u"開けません"); });
    EXPECT_NO_THROW(TStringUtility::OpenFile(u"/tmp/x"));
}

// Without an opener xdg-open runs with the target as its one argument, never through a shell.
TEST_F(TStringUtilityOpenFile, RunsXdgOpenWithArgumentVector)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("tovren-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path record = folder / "argument";
    {
        // The stream is closed at the end of this block, before the script runs, so that its text
        // is on disk and the file is no longer open for writing.
        std::ofstream script(folder / "xdg-open");
        // The script writes to a .tmp file and then renames it, so the record appears only when it
        // is complete and the waiting loop can't read half an argument.
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << ".tmp'\nmv '" << record.string()
               << ".tmp' '" << record.string() << "'\n";
    }
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    // The value is copied because a later setenv may invalidate the pointer from getenv. The old
    // path stays behind the test folder, so this xdg-open is found first and the script still
    // finds mv.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder.string() + ":" + oldPath).c_str(), 1);

    // The blank, the semicolon, the $( ) and the quote would each be changed or acted on by a
    // shell, so getting them back unchanged shows that none was between.
    TStringUtility::OpenFile(u"/tmp/a b;$(touch x)'.txt");
    ::setenv("PATH", oldPath.c_str(), 1);

    // OpenFile may return before the script has finished, so the test waits for the record, at
    // most 500 times 10 ms or about 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    const std::string argument((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(argument, "/tmp/a b;$(touch x)'.txt");
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
    std::filesystem::remove_all(folder);
}

TEST_F(TStringUtilityOpenFile, MissingXdgOpenRaisesNothing)
{
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent-tovren", 1);
    EXPECT_NO_THROW(TStringUtility::OpenFile(u"/tmp/x"));
    ::setenv("PATH", oldPath.c_str(), 1);
}
} // namespace

TEST(StringUtilitySplitLines, LongTextOfOneKindOfLineBreakSplitsEveryLine)
{
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += "line\n";
    // The text has 250000 bytes and no CR. A splitter that looked for the next CR anew at each
    // line would run to the end of the text 50000 times.
    const auto lines = TStringUtility::SplitLines(std::string_view(text));
    ASSERT_EQ(lines.size(), 50000u);
    EXPECT_EQ(lines.front(), "line");
    EXPECT_EQ(lines.back(), "line");
}
