#include "orderdb/Utf8CsvRow.h"

#include "orderdb/Tcsvutility.h"

#include "base/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Every cell goes into the row in UTF-8 as TCsvUtility writes it in UTF-16.
TEST(Utf8CsvRow, CellsAsTheCsvUtilityWritesThem)
{
    using namespace std::string_literals;
    const std::string cells[] = {
        ""s,
        "plain"s,
        "注文番号 123"s,
        "a,b"s,
        "say \"hi\""s,
        "\""s,
        "tab\there"s,
        "\x01"s,
        "\x1F\x20"s,
        "\x7F~"s,
        "line\nnext"s,
        "cr\rlf\r\n"s,
        "nul\0inside"s,
        "\0"s,
        "cr\r\0\0\nnul between"s,
        "\r\0"s,
        "全角　空白と「記号」、，"s,
        "ｻｲｽﾞ:Ｌ\n色:赤"s,
        // long cells, the byte that matters at the end or past the first few dozen
        "東京都千代田区千代田1-1 ビル12F 受付"s,
        "東京都千代田区千代田1-1-1ビル12F受付,"s,
        "0123456789abcdefghijklmnopqrstuvwxyz0123456789\""s,
        "0123456789abcdefghijklmnopqrstuvwxyz0123456789\0"s,
        "0123456789abcdefghijklmnopqrstuvwxyz0123456789\r\n"s,
        "0123456789abcdefghijklmnopqrstuvwxyz0123456789~"s,
        "のし:無地 0円\r\nラッピング:赤 110円\r\n\r\r\n\0末尾\r"s,
        "ab,cdefghijklmnop"s,
        "abcdefgh\x1Fijklmnop"s,
        "!!!!!!!!\x7F!!!!!!!"s,
        // bytes that are a quote or a comma with the top bit set
        "\xE2\x80\xA2\xE2\x80\xAC\xE2\x80\xA2\xE2\x80\xAC\xE3\x80\x80"s,
    };
    for (const std::string& cell : cells) {
        std::u16string expected;
        TCsvUtility::AppendCellText(expected, Utf8ToUtf16(cell), u"\n", TCsvUtility::cqDefault);
        std::string written = "x";
        TUtf8CsvRow::AppendCell(written, cell);
        EXPECT_EQ(written, "x" + Utf16ToUtf8(expected)) << "cell " << testing::PrintToString(cell);
    }
}
} // namespace
