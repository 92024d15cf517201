#include "app/ConvertedFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Every path comes back as it was added, in its order, whichever folders it shares; a copy keeps what it had
// when the original takes more.
TEST(ConvertedFiles, GivesBackEveryPathInItsOrder)
{
    const std::vector<std::u16string> paths
        = {u"/m/in/a.eml", u"/m/in/b.eml",      u"/m/other/c.eml", u"/m/in/d.eml",         u"plain.eml",
           u"/m/in/",      u"/m/in/\xDC80.eml", u"/m/jp/注文.eml", u"/m/in/caf\u00E9.eml", u"/m/jp/a\u0100.eml"};
    TConvertedFiles files;
    EXPECT_TRUE(files.Empty());
    for (const std::u16string& path : paths)
        files.Add(path);
    EXPECT_EQ(files.Size(), paths.size());
    EXPECT_EQ(files.ToVector(), paths);
    EXPECT_EQ(files[2], u"/m/other/c.eml");

    const TConvertedFiles copy = files;
    files.Add(u"/m/in/e.eml");
    EXPECT_EQ(copy.ToVector(), paths);
    EXPECT_EQ(files.Size(), paths.size() + 1);
    EXPECT_EQ(TConvertedFiles(paths).ToVector(), paths);
    files.Clear();
    EXPECT_TRUE(files.ToVector().empty());
}
} // namespace
