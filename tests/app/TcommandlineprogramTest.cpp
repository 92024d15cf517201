/*
 * Checks the value that describes one program to start: its number ranges, its comma text, its
 * comparison, its move into a project's folder and the figures derived from it. The constructor
 * and the text share one order of fields: program, arguments, show index, wait type, wait time and
 * time unit.
 */
#include "app/Tcommandlineprogram.h"

#include <gtest/gtest.h>

namespace {
TEST(CommandLineProgram, ConstructorKeepsEachNumberInItsRange)
{
    // A number out of range falls back to its default and isn't moved to the nearest limit: a wait
    // time of 10000 becomes 1, not 9999, and a show index of 5 becomes 0, not 2.
    const struct
    {
        const char* name;
        int cmdShow, waitType, waitTime, waitUnit;
        int expectedShow, expectedType, expectedTime, expectedUnit;
    } cases[] = {
        {"in_range", 2, 1, 9999, 1, 2, 1, 9999, 1},
        {"lowest", 0, 0, 1, 0, 0, 0, 1, 0},
        {"out_of_range", 5, -1, 0, 3, 0, 0, 1, 0},
        {"above", 3, 3, 10000, 2, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TCommandLineProgram program(u"/usr/bin/p", u"-a", c.cmdShow, c.waitType, c.waitTime, c.waitUnit);
        EXPECT_EQ(program.GetCmdShowIndex(), c.expectedShow);
        EXPECT_EQ(program.GetWaitType(), c.expectedType);
        EXPECT_EQ(program.GetWaitTimeNumber(), c.expectedTime);
        EXPECT_EQ(program.GetWaitTimeType(), c.expectedUnit);
    }
}

TEST(CommandLineProgram, CommaTextRoundTrips)
{
    const TCommandLineProgram program(u"/opt/受注 ツール/run", u"-o \"a b\",c", 1, 1, 5, 1);
    const std::u16string text = program.ToCommaText();
    // A field with a blank, comma or quote is put in quotes and its inner quotes are doubled, so
    // the comma in the arguments doesn't split them when the text is read back.
    EXPECT_EQ(text, u"\"/opt/受注 ツール/run\",\"-o \"\"a b\"\",c\",1,1,5,1");
    EXPECT_EQ(TCommandLineProgram::FromCommaText(text), program);

    EXPECT_EQ(TCommandLineProgram(u"/bin/true").ToCommaText(), u"/bin/true,,0,0,1,0");
}

TEST(CommandLineProgram, FromCommaTextFillsWhatIsMissing)
{
    // Missing, unreadable and surplus items are no error. 1.5 isn't cut to 1 but replaced by the
    // default 0, and what follows the sixth item is ignored.
    const struct
    {
        const char* name;
        std::u16string_view text;
        TCommandLineProgram expected;
    } cases[] = {
        {"program_only", u"/bin/report", TCommandLineProgram(u"/bin/report", u"", 0, 0, 1, 0)},
        {"unreadable_numbers", u"p,a,x,1.5,,-", TCommandLineProgram(u"p", u"a", 0, 0, 1, 0)},
        {"extra_items", u"p,a,2,2,30,0,more", TCommandLineProgram(u"p", u"a", 2, 2, 30, 0)},
        {"empty", u"", TCommandLineProgram(u"", u"", 0, 0, 1, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TCommandLineProgram::FromCommaText(c.text), c.expected);
    }
}

TEST(CommandLineProgram, EqualityCountsEveryField)
{
    const TCommandLineProgram program(u"p", u"a", 1, 1, 5, 1);
    EXPECT_EQ(program, TCommandLineProgram(u"p", u"a", 1, 1, 5, 1));
    EXPECT_NE(program, TCommandLineProgram(u"P", u"a", 1, 1, 5, 1));
    EXPECT_NE(program, TCommandLineProgram(u"p", u"a", 1, 1, 5, 0));
    TCommandLineProgram copy;
    copy = program;
    EXPECT_EQ(copy, program);
}

TEST(CommandLineProgram, InAProjectsFolderOnlyAProgramNamedWithARelativeFolderMoves)
{
    const struct
    {
        const char* name;
        std::filesystem::path folder;
        std::u16string program;
        std::u16string expected;
    } cases[] = {
        {"relative_folder", "/srv/shop", u"tools/upload.sh", u"/srv/shop/tools/upload.sh"},
        {"dot_folder", "/srv/shop", u"./upload.sh", u"/srv/shop/./upload.sh"},
        {"bare_name_on_the_search_path", "/srv/shop", u"libreoffice", u"libreoffice"},
        {"absolute", "/srv/shop", u"/usr/bin/集計", u"/usr/bin/集計"},
        {"no_program", "/srv/shop", u"", u""},
        {"project_without_a_file", "", u"tools/upload.sh", u"tools/upload.sh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TCommandLineProgram program(c.program, u"--csv \"out/注文.csv\"", 1, 1, 5, 1);
        // Gives a new value in which only the program may differ. The relative path inside the
        // arguments stays, and ./upload.sh is joined as it stands, without dropping the dot.
        const TCommandLineProgram moved = program.InFolder(c.folder);
        EXPECT_EQ(moved.GetProgram(), c.expected);
        EXPECT_EQ(moved, TCommandLineProgram(c.expected, program.GetArgs(), 1, 1, 5, 1)) << "the rest as it was";
    }
}

TEST(CommandLineProgram, ShowValuesAndWaitSeconds)
{
    EXPECT_EQ(IndexToCmdShow(0), 1);
    EXPECT_EQ(IndexToCmdShow(1), 4);
    EXPECT_EQ(IndexToCmdShow(2), 7);
    EXPECT_EQ(TCommandLineProgram(u"p", u"", 2).GetCmdShow(), 7);

    // Type 1 waits for a set time: 5 in unit 1 is 5 * 60 = 300 seconds. Type 0 gives -1, a wait
    // until the end, and type 2 gives 0, no wait. 2147483647 * 60 doesn't fit an int, so the
    // largest int comes back.
    EXPECT_EQ(WaitTimeToSeconds(1, 5, 1), 300);
    EXPECT_EQ(WaitTimeToSeconds(1, 5, 0), 5);
    EXPECT_EQ(WaitTimeToSeconds(1, 5, 2), 0);
    EXPECT_EQ(WaitTimeToSeconds(2, 5, 1), 0);
    EXPECT_EQ(WaitTimeToSeconds(0, 5, 1), -1);
    EXPECT_EQ(WaitTimeToSeconds(1, 2147483647, 1), 2147483647) << "held, not wrapped round";
}
} // namespace
