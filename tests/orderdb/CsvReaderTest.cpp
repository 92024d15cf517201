/*
 * Checks the CSV side from raw text up to access by column name. ReadData turns text into rows of
 * equal width; TCsv holds such rows and answers by index, while TCSVParser sets the header apart
 * and finds cells by title. The classes report trouble differently: some calls return false or an
 * object that is not ok, others throw, and the tests hold each to its own way. The last two tests
 * cover spreadsheet column names, which run from A to XFD.
 */
#include "orderdb/Tcsvutility.h"
#include "orderdb/Tcsv.h"
#include "orderdb/Tcsvparser.h"

#include "base/Exception.h"

#include "TestFiles.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

namespace {
TEST(CsvReadData, ReadsCellsAndQuotes)
{
    struct TCase
    {
        const char* name;
        std::u16string text;
        int headerRow;
        TCsv::TRows expected;
    };
    // Line feeds and carriage returns are treated alike inside and outside quotes: the CR goes,
    // the LF stays. Blank rows vanish only at the end; those before data are kept so that row
    // numbers hold. The text with control characters is written as two literals because a hex
    // escape takes in every hex digit after it, and \x80 would otherwise swallow the b.
    const TCase cases[] = {
        {"short_row_filled", u"a,b\nc", 0, {{u"a", u"b"}, {u"c", u""}}},
        {"quoted_comma_break_quote", u"\"x,\ny\"\"z\",w", 0, {{u"x,\ny\"z", u"w"}}},
        {"crlf_like_lf", u"a\r\nb\r\n", 0, {{u"a"}, {u"b"}}},
        {"cr_vanishes_inside_quotes", u"\"a\r\nb\"", 0, {{u"a\nb"}}},
        {"tab_stays", u"a\tb", 0, {{u"a\tb"}}},
        {"controls_dropped",
         u"a\x01\x7F\x80"
         u"b\u3000",
         0,
         {{u"ab\u3000"}}},
        {"vertical_tab_is_line_feed", u"a\vb", 0, {{u"a"}, {u"b"}}},
        {"quote_in_plain_cell", u"a\"b", 0, {{u"a\"b"}}},
        {"text_after_closing_quote", u"\"a\"b,c", 0, {{u"ab", u"c"}}},
        {"empty_middle_cell", u"a,,b", 0, {{u"a", u"", u"b"}}},
        {"trailing_column_and_lines_vanish", u"a,\n\n\n", 0, {{u"a"}}},
        {"empty_rows_before_data_stay", u"\n\nx", 0, {{}, {}, {u"x"}}},
        {"header_rows_dropped", u"h1\nh2\nd", 2, {{u"d"}}},
        {"more_header_rows_than_rows", u"h1\nh2", 5, {}},
        {"empty_text", u"", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCsv::TRows expected = c.expected;
        // rows are rectangular: empty rows get the width of the others
        std::size_t width = 0;
        for (const auto& row : expected)
            width = std::max(width, row.size());
        // For the rows {}, {} and {x} the width is 1, so the two empty rows are each expected to
        // hold one empty cell.
        for (auto& row : expected)
            row.resize(width);
        EXPECT_EQ(TCsv::ReadData(c.text, c.headerRow), expected);
    }
    // A negative header count is an error of the caller, while a count above the number of rows
    // just leaves nothing.
    EXPECT_THROW(TCsv::ReadData(u"a", -1), EArgumentException);
}

TEST(CsvReadData, LoadsFilesOfEitherEncoding)
{
    TTestTempFolder folder;
    // Both files hold the same table, once in Shift_JIS and once in UTF-8 with a byte order mark,
    // so a single set of checks serves both.
    WriteBytes(folder / "sjis.csv", "\x92\x8D\x95\xB6,\"a\r\nb\"\r\nx\r\n");
    WriteBytes(folder / "utf8.csv", kUtf8Bom + "注文,\"a\r\nb\"\r\nx\r\n");
    for (const char* name : {"sjis.csv", "utf8.csv"}) {
        SCOPED_TRACE(name);
        TCsv csv;
        ASSERT_TRUE(csv.LoadFromFile(PathText(folder / name)));
        EXPECT_EQ(csv.GetRowSize(), 2);
        EXPECT_EQ(csv.GetColSize(), 2);
        EXPECT_EQ(csv.GetCell(0, 0), u"注文");
        EXPECT_EQ(csv.GetCell(0, 1), u"a\nb");
        // The row holding only x is filled up to two columns. The cells asked for after it lie
        // outside the table, below it or at negative indexes, and give an empty string instead of
        // an exception.
        EXPECT_EQ(csv.GetCell(1, 1), u"");
        EXPECT_EQ(csv.GetCell(2, 0), u"");
        EXPECT_EQ(csv.GetCell(-1, 0), u"");
        EXPECT_EQ(csv.GetCell(0, -1), u"");
        EXPECT_TRUE(csv.GetErrorMessage().empty());
    }
}

TEST(CsvReadData, ReportsFilesThatCannotBeRead)
{
    TTestTempFolder folder;
    const std::u16string missing = PathText(folder / "missing.csv");
    TCsv csv;
    EXPECT_FALSE(csv.LoadFromFile(missing));
    EXPECT_FALSE(csv.GetErrorMessage().empty());
    // Written as try and catch because the message is checked too: it has to end with the path of
    // the file.
    try {
        TCsv::ReadFile(missing);
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), u"ファイルの読み込みに失敗しました。" + missing);
    }
    EXPECT_THROW(TCsvUtility::LoadFromFile(missing), EInOutError);
}

TEST(CsvReadData, GivesRowsWithTheirIndexes)
{
    TCsv csv;
    ASSERT_TRUE(csv.LoadFromString(u"a\nb\nc", 0));
    // Rows come in the order of the request, not of the file: {2, 0} gives c and then a.
    EXPECT_EQ(csv.GetRows({2, 0}), (TCsv::TRows{{u"c"}, {u"a"}}));
    const auto pairs = csv.GetRowsWithRow({1});
    ASSERT_EQ(pairs.size(), 1u);
    // The index is that of the row in the table, not its place in the result, and without an
    // argument all rows are returned.
    EXPECT_EQ(pairs[0].first, 1);
    EXPECT_EQ(pairs[0].second, TStringDynArray{u"b"});
    EXPECT_EQ(csv.GetRowsWithRow().size(), 3u);
    EXPECT_EQ(csv.GetRowsWithRow()[2].first, 2);
}

TEST(CsvParser, ReadsRowsByColumnName)
{
    TTestTempFolder folder;
    WriteBytes(folder / "data.csv", "id,name,id\r\n1,apple,x\r\n2,\"pear, green\",y\r\n");
    const auto data = TCSVParser::LoadFromFile(PathText(folder / "data.csv"));
    ASSERT_TRUE(data->GetIsOk());
    // The header row is not counted, so the valid row indexes are 0 and 1 and asking for row 2
    // throws.
    EXPECT_EQ(data->GetRowCount(), 2);
    EXPECT_TRUE(data->IsHeaderContains({u"id", u"name"}));
    EXPECT_FALSE(data->IsHeaderContains({u"id", u"price"}));
    // a name that comes twice keeps its first column
    EXPECT_EQ(data->GetRow(0).GetCell(u"id"), u"1");
    EXPECT_EQ(data->GetRow(1).GetCell(u"name"), u"pear, green");
    // The second id column is out of reach by name but can still be read by its index 2.
    EXPECT_EQ(data->GetRow(1).GetCell(2), u"y");
    EXPECT_THROW(data->GetRow(0).GetCell(u"price"), EListError);
    EXPECT_THROW(data->GetRow(2), EListError);

    std::vector<std::u16string> names;
    // The enumerator starts before the first row, so MoveNext has to succeed before GetCurrent is
    // called.
    for (auto rows = data->GetEnumerator(); rows.MoveNext();)
        names.push_back(rows.GetCurrent().GetCell(u"name"));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"apple", u"pear, green"}));
}

TEST(CsvParser, HeaderOnlyOrUnreadableFileHasNoRows)
{
    TTestTempFolder folder;
    WriteBytes(folder / "header.csv", "id,name\r\n");
    const auto header = TCSVParser::LoadFromFile(PathText(folder / "header.csv"));
    EXPECT_EQ(header->GetRowCount(), 0);
    EXPECT_FALSE(header->GetEnumerator().MoveNext());

    const auto missing = TCSVParser::LoadFromFile(PathText(folder / "missing.csv"));
    // A missing file still yields an object to ask, with no rows and GetIsOk false; only the bad
    // argument below throws.
    EXPECT_FALSE(missing->GetIsOk());
    EXPECT_EQ(missing->GetRowCount(), 0);
    EXPECT_THROW(TCSVParser::LoadFromFile(PathText(folder / "header.csv"), -1), EArgumentException);
}

TEST(CsvColumnNames, CountsInBijectiveBase26)
{
    struct TCase
    {
        std::int32_t index;
        std::u16string name;
    };
    // There is no digit for zero, so Z is followed by AA. Names of one or two letters number 26 +
    // 26 * 26 = 702, which makes 702 the first index with three. XFD is 24 * 676 + 6 * 26 + 4 - 1
    // = 16383.
    const TCase cases[] = {{0, u"A"}, {25, u"Z"}, {26, u"AA"}, {701, u"ZZ"}, {702, u"AAA"}, {16383, u"XFD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(TCsvUtility::GetColName(c.index), c.name);
        EXPECT_EQ(TCsvUtility::GetColIndex(c.name), c.index);
        EXPECT_EQ(TCsvUtility::TColumnName::Get(c.index), c.name);
    }
    EXPECT_EQ(TCsvUtility::GetColName(-1), u"");
    EXPECT_EQ(TCsvUtility::GetColName(16384), u"");
    EXPECT_EQ(TCsvUtility::GetColIndex(u"a"), 0);
    EXPECT_EQ(TCsvUtility::GetColIndex(u"xfd"), 16383);
    // XFE would be index 16384, one past the last column. The sixteen Zs stand for a value beyond
    // 64 bits, so the overflow has to end in -1 and not in some wrapped index. Lower case is
    // accepted, full-width letters are not.
    for (const std::u16string bad : {u"XFE", u"A1", u"", u"ＡＢ", u"ZZZZZZZZZZZZZZZZ"}) {
        SCOPED_TRACE(Utf16ToUtf8(bad));
        EXPECT_EQ(TCsvUtility::GetColIndex(bad), -1);
    }
}

TEST(CsvColumnNames, ListsNamesWithPrefixAndSuffix)
{
    EXPECT_EQ(TCsvUtility::GetColNames(3, u"[", u"]"), (std::vector<std::u16string>{u"[A]", u"[B]", u"[C]"}));
    EXPECT_TRUE(TCsvUtility::GetColNames(-5).empty());
    // The count is held between 0 and 16384: -5 gives no names and 20000 gives them all.
    EXPECT_EQ(TCsvUtility::GetColNames(20000).size(), 16384u);
    std::vector<std::u16string> names{u"first"};
    // This overload appends to the list it is given and leaves what was there.
    TCsvUtility::GetColNames(2, names);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"first", u"A", u"B"}));
    const auto all = TCsvUtility::GetAllColNames();
    ASSERT_EQ(all.size(), 16384u);
    EXPECT_EQ(all.back(), u"XFD");
    TCsvUtility::ClearAllColNames();
    // The full list is available again after it has been cleared; index 27 is the second name
    // after Z.
    EXPECT_EQ(TCsvUtility::GetAllColNames()[27], u"AB");
}
} // namespace
