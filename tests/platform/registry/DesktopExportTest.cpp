/*
 * Turns a Windows-style file association into the desktop entry and MIME description that Linux
 * desktops read. The command is split by the Windows rules and quoted again as an Exec line, which
 * then becomes part of the entry; Write puts both files under a data folder and Remove takes them
 * away. The first tests compare texts only, and the fixture tests work on files in a temporary
 * folder.
 */
#include "platform/registry/DesktopExport.h"

#include "base/Utf.h"
#include "platform/registry/WholeFile.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {
using Args = std::vector<std::u16string>;

TEST(DesktopExport, SplitsCommandsByTheWindowsRules)
{
    struct TCase
    {
        const char* name;
        std::u16string_view command;
        Args expected;
    };
    // Backslashes are special only before a quote: two of them there give one backslash and leave
    // the quote its meaning, while those in C:\dir\x.exe stay. Inside quotes a doubled quote
    // stands for one, and an empty pair of quotes still counts as an argument.
    const TCase cases[] = {
        {"empty", u"", {}},
        {"blanks_only", u"  \t ", {}},
        {"quoted_program_with_blank", u"\"/opt/my tovren/tovren\" \"%1\"", {u"/opt/my tovren/tovren", u"%1"}},
        {"plain_words", u"tovren  -a\tb", {u"tovren", u"-a", u"b"}},
        {"empty_quoted_argument", u"tovren \"\"", {u"tovren", u""}},
        {"escaped_quote", u"a \\\"b\\\"", {u"a", u"\"b\""}},
        {"backslashes_before_quote", u"\"a\\\\\" b", {u"a\\", u"b"}},
        {"backslashes_elsewhere", u"C:\\dir\\x.exe", {u"C:\\dir\\x.exe"}},
        {"doubled_quote_inside_quotes", u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},
        {"quote_inside_word", u"--file=\"a b\"", {u"--file=a b"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TDesktopExport::SplitCommand(c.command), c.expected);
    }
}

TEST(DesktopExport, ExecQuotesEveryArgumentAndMapsThePlaceholder)
{
    struct TCase
    {
        const char* name;
        std::u16string_view command;
        std::u16string_view exec;
    };
    // An argument that is just %1 or %L becomes %f and must stay unquoted, since field codes are
    // not allowed inside quotes. In --file=%1 the placeholder is only part of an argument, so its
    // percent sign is doubled and it stays plain text.
    const TCase cases[] = {
        {"tovren", u"\"/opt/tovren/tovren\" \"%1\"", u"\"/opt/tovren/tovren\" %f"},
        {"long_name_placeholder", u"prog %L", u"\"prog\" %f"},
        {"shell_characters_stay_text", u"\"/opt/$HOME/`id`\" \"%1\"", u"\"/opt/\\$HOME/\\`id\\`\" %f"},
        {"quote_and_backslash", u"prog \"a\\\"b\" c\\d", u"\"prog\" \"a\\\"b\" \"c\\\\d\""},
        {"percent_is_doubled", u"prog 100% --file=%1", u"\"prog\" \"100%%\" \"--file=%%1\""},
        {"no_placeholder", u"prog", u"\"prog\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TDesktopExport::DesktopExec(c.command), c.exec);
    }
}

TEST(DesktopExport, EntryEscapesBackslashesOnceMoreAsAStringValue)
{
    // The description has a line break and the icon is empty: the first must not start a new line
    // in the entry, and the second must leave the Icon key out.
    const TDesktopAssociation association{u".TovrenR", u"TovrenRFile", u"\"/opt/a\\b/tovren\" \"%1\"", u"説明\n2行目",
                                          u""};
    const std::string entry = TDesktopExport::DesktopEntry(association);
    // a backslash inside a quoted argument is written as four
    EXPECT_NE(entry.find("Exec=\"/opt/a\\\\\\\\b/tovren\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Comment=説明\\n2行目\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Name=tovren\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-tovrenr;\n"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("Icon="), std::string::npos) << entry;
}

TEST(DesktopExport, MimeXmlEscapesTheDescription)
{
    // The \x01 at the end has to vanish, because XML 1.0 does not allow that character even in
    // escaped form.
    const TDesktopAssociation association{u".TovrenR", u"TovrenRFile", u"x", u"<a & \"b\">\x01", u""};
    const std::string xml = TDesktopExport::MimeXml(association);
    EXPECT_NE(xml.find("<comment>&lt;a &amp; &quot;b&quot;&gt;</comment>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<mime-type type=\"application/x-tovrenr\">"), std::string::npos) << xml;
    // The pattern keeps the extension's own capitals, while the type name is in lower case.
    EXPECT_NE(xml.find("<glob pattern=\"*.TovrenR\"/>"), std::string::npos) << xml;
}

class DesktopExportFiles : public ::testing::Test
{
protected:
    TTestTempFolder m_folder;
    // The program path contains a blank, so the files written here are right only if the quoting
    // works.
    TDesktopAssociation m_association{u".TovrenR", u"TovrenRFile", u"\"/opt/tovren dir/tovren\" \"%1\"",
                                      u"TovrenR プロジェクト", u""};
};

TEST_F(DesktopExportFiles, WriteAndRemove)
{
    const std::filesystem::path data = m_folder.Path();
    TDesktopExport::Write(data, m_association);
    EXPECT_EQ(TDesktopExport::MimeFile(data, u".TovrenR"), data / "mime" / "packages" / "fileverb-tovrenr.xml");
    EXPECT_EQ(TDesktopExport::DesktopFile(data, u".TovrenR"), data / "applications" / "fileverb-tovrenr.desktop");
    EXPECT_TRUE(std::filesystem::exists(TDesktopExport::MimeFile(data, u".TovrenR")));
    EXPECT_TRUE(std::filesystem::exists(TDesktopExport::DesktopFile(data, u".TovrenR")));

    // The file names use the extension in lower case without its dot, so .TOVRENR leads to the
    // same two files that were written for .TovrenR.
    TDesktopExport::Remove(data, u".TOVRENR");
    EXPECT_FALSE(std::filesystem::exists(TDesktopExport::MimeFile(data, u".TovrenR")));
    EXPECT_FALSE(std::filesystem::exists(TDesktopExport::DesktopFile(data, u".TovrenR")));
    // removing again is no error
    EXPECT_NO_THROW(TDesktopExport::Remove(data, u".TovrenR"));
}

TEST_F(DesktopExportFiles, ExtensionsThatAreNotPlainWriteNothing)
{
    // The extension becomes part of the file names, so this one would lead out of the data folder.
    // Write does nothing for it and does not even make the folder.
    m_association.ext = u"./../../evil";
    TDesktopExport::Write(m_folder.Path() / "data", m_association);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "data"));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "evil.xml"));
}

TEST_F(DesktopExportFiles, IconImageBesideTheProgramGoesIntoTheEntry)
{
    const std::filesystem::path program = m_folder / "tovren";
    // The program can be an empty file, as only its path is used: the image is looked for under
    // the same name with .png.
    TWholeFile::Write(program, "");
    TWholeFile::Write(m_folder / "tovren.png", "");
    m_association.iconFile = Utf8ToUtf16(program.string());
    const std::string entry = TDesktopExport::DesktopEntry(m_association);
    EXPECT_NE(entry.find("Icon=" + (m_folder / "tovren.png").string() + "\n"), std::string::npos) << entry;
}

TEST_F(DesktopExportFiles, DesktopToolsAcceptTheFiles)
{
    // A result of 0 means that the shell found the tool. Where one is missing the test is skipped,
    // not failed.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0
        || std::system("command -v update-mime-database >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "desktop-file-utils or shared-mime-info is not installed";
    const std::filesystem::path data = m_folder.Path();
    // Write has to start the desktop tools itself, as this test runs only the validator. The
    // generated files checked below would otherwise be missing.
    TDesktopExport::Write(data, m_association);

    // Single quotes keep the shell from splitting or expanding the path.
    const std::string validate
        = "desktop-file-validate '" + TDesktopExport::DesktopFile(data, u".TovrenR").string() + "' 2>&1";
    EXPECT_EQ(std::system(validate.c_str()), 0);
    // update-mime-database ran and took the type into the database
    EXPECT_TRUE(std::filesystem::exists(data / "mime" / "application" / "x-tovrenr.xml"));
    // This cache is made by update-desktop-database, so its presence shows that the applications
    // folder was refreshed as well.
    EXPECT_TRUE(std::filesystem::exists(data / "applications" / "mimeinfo.cache"));
}
} // namespace
