/*
 * Checks how ToQtFileFilter turns bar-separated pairs of label and mask into Qt filter entries.
 */
#include "platform/dialogs/FileFilter.h"

#include <gtest/gtest.h>

namespace {
TEST(FileFilter, PairsBecomeQtEntriesWithTheirMasksInParentheses)
{
    // Masks already in the label are replaced, not repeated, and *.* becomes *. A label without a
    // mask gives no entry.
    const struct
    {
        const char16_t* filter;
        const char16_t* expected;
    } cases[] = {
        {u"DBXファイル(*.dbx)|*.dbx", u"DBXファイル(*.dbx)"},
        {u"すべてのファイル(*.*)|*.*|MBOXファイル(*.mbx;*.mbox)|*.mbx;*.mbox",
         u"すべてのファイル(*);;MBOXファイル(*.mbx *.mbox)"},
        {u"設定ファイル(*.TovrenR)|*.TovrenR", u"設定ファイル(*.TovrenR)"},
        {u"CSVファイル|*.CSV", u"CSVファイル(*.CSV)"},
        {u"", u""},
        {u"片方だけ", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.filter).toStdString());
        EXPECT_EQ(ToQtFileFilter(QString::fromUtf16(c.filter)), QString::fromUtf16(c.expected));
    }
}
} // namespace
