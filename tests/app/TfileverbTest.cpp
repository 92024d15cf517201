/*
 * Checks how a file extension is tied to a program and released again by way of a request file
 * that a separate tool carries out. The tests of the first fixture look at the request's keys and
 * at the tool's command line without a working tool. Those of the derived fixture run the real
 * tool through Link and Unlink, then read the desktop files it leaves in the test's own data
 * folder. As the request is deleted once the tool is done, they inspect a copy of it instead.
 * Tests that need a desktop program which is not installed skip that part.
 */
#include "app/Tfileverb.h"

#include "common/Tmeminifile.h"
#include "base/Utf.h"
#include "fileverb/Tparamfile.h"
#include "platform/registry/DesktopExport.h"
#include "support/TestTool.h"
#include "support/XdgTestFolders.h"
#include "system/ProgramFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
using Arguments = std::vector<std::string>;
using Keys = std::vector<std::u16string>;

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison in the caller and not as an exception.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// what a command of the test's own prints
std::string CommandOutput(const std::string& command)
{
    // The command goes through the shell, so callers have to quote paths with blanks. Only
    // standard output is collected, in pieces of up to 255 characters that are joined again, and
    // line ends are kept: expected texts need their "\n".
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
            output += buffer;
        ::pclose(pipe);
    }
    return output;
}

class FileverbRequest : public ::testing::Test
{
protected:
    std::filesystem::path File(const char* name) const { return m_folders.Work() / name; }
    // the requests' temporary files left in the temporary folder
    int LeftRequests() const
    {
        // Looks only at the temporary folder itself, not at folders below it, and goes by the
        // extension .tmp. Zero after a request means that its file was deleted.
        int left = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_folders.Temp()))
            left += entry.path().extension() == ".tmp" ? 1 : 0;
        return left;
    }

    TXdgTestFolders m_folders;
};

TEST_F(FileverbRequest, RegisterRequestAsTheToolReadsIt)
{
    // The program's path has a blank on purpose, to show that the command gets its quotes.
    const std::filesystem::path file = File("request.ini");
    TFileverb::WriteLinkParamFile(file.u16string(), u"/opt/tovren bin/tovren", u".TovrenR",
                                  u"TovrenTirova版 プロジェクトファイル", u"/opt/tovren bin/tovren", 0, true);
    const TFileverb::TParamFile request = TFileverb::ReadParamFile(file);
    EXPECT_EQ(request.Ext, u".TovrenR");
    // The quotes around the path keep "/opt/tovren bin/tovren" one word, and those around %1, the
    // place of the opened file, do the same for file names with blanks.
    EXPECT_EQ(request.Command, u"\"/opt/tovren bin/tovren\" \"%1\"");
    EXPECT_EQ(request.FileType, u"TovrenTirova版 プロジェクトファイル");
    EXPECT_EQ(request.IconFile, u"/opt/tovren bin/tovren");
    EXPECT_EQ(request.IconIndex, 0);
    EXPECT_EQ(request.TaskCommand, TFileverb::kTaskLink);
    EXPECT_EQ(request.Close, 1);
    EXPECT_TRUE(request.AllUsers);
    // The plain ini view pins the names and order of sections and keys. ReadParamFile alone would
    // not notice a key renamed in the writer and the reader at once.
    const TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadSections(), (Keys{u"EXT", u"TASK", u"USER"}));
    EXPECT_EQ(ini.ReadSection(u"EXT"), (Keys{u"EXT", u"COMMAND", u"FILE_TYPE", u"ICON_FILE", u"ICON_INDEX"}));
    EXPECT_EQ(ini.ReadString(u"USER", u"ALL", u""), u"1");
}

TEST_F(FileverbRequest, RemoveRequestHoldsOnlyTheExtensionAndTheTask)
{
    const std::filesystem::path file = File("request.ini");
    TFileverb::WriteUnlinkParamFile(file.u16string(), u".TovrenR", false);
    const TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadSections(), (Keys{u"EXT", u"TASK", u"USER"}));
    // Neither command, type nor icon is written, since the extension is enough to find what has to
    // be removed.
    EXPECT_EQ(ini.ReadSection(u"EXT"), Keys{u"EXT"});
    EXPECT_EQ(ini.ReadSection(u"TASK"), (Keys{u"CLOSE", u"COMMAND"}));
    EXPECT_EQ(ini.ReadInteger(u"TASK", u"COMMAND", 0), TFileverb::kTaskUnlink);
    EXPECT_EQ(ini.ReadString(u"USER", u"ALL", u""), u"0");
}

TEST_F(FileverbRequest, AllUsersGoThroughPkexecWithTheDisplay)
{
    TTestEnvironment& environment = m_folders.Environment();
    // For the current user the tool is started directly, with the request's path as its only
    // argument.
    EXPECT_EQ(TFileverb::ToolArguments("/opt/t/Fileverb", "/tmp/r.ini", false),
              (Arguments{"/opt/t/Fileverb", "/tmp/r.ini"}));

    // pkexec starts a program with a nearly empty environment, so the variables the tool needs to
    // open a window are handed over through env. The whole argument list is compared, so variables
    // of the session running the tests are unset first; a set WAYLAND_DISPLAY, for example, would
    // add an argument.
    environment.Set("DISPLAY", ":1");
    environment.Set("XAUTHORITY", "/run/user/1000/xauth");
    environment.Unset("WAYLAND_DISPLAY");
    environment.Unset("QT_QPA_PLATFORM");
    EXPECT_EQ(
        TFileverb::ToolArguments("/opt/t/Fileverb", "/tmp/r.ini", true),
        (Arguments{"pkexec", "env", "DISPLAY=:1", "XAUTHORITY=/run/user/1000/xauth", "/opt/t/Fileverb", "/tmp/r.ini"}));

    // the authority file in the user's home when none is named; a Wayland display in the user's runtime folder
    environment.Unset("XAUTHORITY");
    // The bare name wayland-0 is relative to the user's runtime folder, which the tool no longer
    // knows under pkexec. It is therefore passed as the full path /run/user/1000/wayland-0.
    // DISPLAY is still :1 from above.
    environment.Set("WAYLAND_DISPLAY", "wayland-0");
    environment.Set("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(TFileverb::ToolArguments("/opt/t/Fileverb", "/tmp/r.ini", true),
              (Arguments{"pkexec", "env", "DISPLAY=:1", "XAUTHORITY=" + m_folders.Home().string() + "/.Xauthority",
                         "WAYLAND_DISPLAY=/run/user/1000/wayland-0", "/opt/t/Fileverb", "/tmp/r.ini"}));
}

TEST_F(FileverbRequest, ToolThatDoesNotStartEndsTheRequestQuietly)
{
    const std::filesystem::path file = File("request.ini");
    TFileverb::WriteUnlinkParamFile(file.u16string(), u".TovrenR", false);
    // The callback is where a caller waits for the running tool. With no process started it must
    // not be called, so a call fails the test.
    EXPECT_NO_THROW(TFileverb::Execute(file.u16string(), u"no-such-tool", false,
                                       [](const std::function<void()>&) { ADD_FAILURE() << "nothing to wait for"; }));
    EXPECT_EQ(LeftRequests(), 0);
}

// The request to the Fileverb beside the tests, which plays the user's part.
class FileverbTool : public FileverbRequest
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test's body from running, so the tests below can rely on the
        // tool being there.
        if (!std::filesystem::exists(TProgramFile::Folder() / "Fileverb"))
            GTEST_SKIP() << "no Fileverb beside the tests (built without the GUI)";
        // The variable names the place for the request's copy. The path the request itself had is
        // kept beside it, in a file with ".path" added, which RequestPath reads.
        m_folders.Environment().Set("TOVREN_TEST_REQUEST_COPY", m_copy.string());
        // the program and its icon, an image of its name beside it
        std::ofstream(m_program) << "#!/bin/sh\n";
        m_folders.Write(m_program.string() + ".png", PngBytes());
    }
    // The length 70 is given because the data holds zero bytes, at the first of which a plain C
    // string would end. The literal is split where a letter that is also a hex digit follows an
    // escape: "\x9cc" in one piece would be read as a single, longer escape.
    static std::string PngBytes()
    {
        // a 1x1 PNG
        return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\r"
                           "IDATx\x9c"
                           "c\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d\0\0\0\0IEND\xae"
                           "B`\x82",
                           70);
    }
    // the path the tool was started with, which must be gone once the request has returned
    std::filesystem::path RequestPath() const { return ReadText(m_copy.string() + ".path"); }

    // Both paths come from m_folders, a member of the base class, which is constructed before
    // these initialisers run.
    const std::filesystem::path m_copy = m_folders.Work() / "request-copy.ini";
    const std::filesystem::path m_program = m_folders.Work() / "tovren";
};

TEST_F(FileverbTool, RegisterForTheCurrentUserThenRemove)
{
    bool waited = false;
    // Link passes the callback a function that waits for the tool. Calling it at once makes Link
    // return only after the tool has finished, so the checks below see its complete result.
    TFileverb::Link(m_program.u16string(), u".TovrenR", u"TovrenTirova版 プロジェクトファイル", m_program.u16string(),
                    0, false, [&](const std::function<void()>& wait) {
                        waited = true;
                        wait();
                    });
    EXPECT_TRUE(waited);
    // Ends the test here if there is no copy, as the next checks read it.
    ASSERT_TRUE(std::filesystem::exists(m_copy)) << "the tool was started with the request";
    EXPECT_EQ(TFileverb::ReadParamFile(m_copy).Command, u"\"" + m_program.u16string() + u"\" \"%1\"");
    EXPECT_FALSE(std::filesystem::exists(RequestPath())) << "the request's file is deleted after the tool";
    EXPECT_EQ(LeftRequests(), 0);

    // the desktop's MIME data maps a .TovrenR file to the program
    const std::filesystem::path data = m_folders.Data();
    const std::string type = Utf16ToUtf8(TDesktopExport::MimeType(u".TovrenR"));
    const std::string desktopName = TDesktopExport::DesktopFile(data, u".TovrenR").filename().string();
    ASSERT_TRUE(std::filesystem::exists(TDesktopExport::MimeFile(data, u".TovrenR")));
    const std::string entry = ReadText(TDesktopExport::DesktopFile(data, u".TovrenR"));
    // The request's "%1" has become %f, the code for a single file in desktop entries; the
    // program's path keeps its quotes.
    EXPECT_NE(entry.find("Exec=\"" + m_program.string() + "\" %f"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=" + type), std::string::npos) << entry;
    // globs2 is generated by update-mime-database and mimeinfo.cache by update-desktop-database,
    // so each is checked only where its program is installed.
    if (HasTestTool("update-mime-database")) {
        const std::string globs = ReadText(data / "mime" / "globs2");
        // The pattern is in lower case although .TovrenR was registered: the MIME database
        // compares such patterns without regard to case, so both spellings are found.
        EXPECT_NE(globs.find(type + ":*.tovrenr"), std::string::npos) << globs;
    }
    if (HasTestTool("update-desktop-database")) {
        const std::string cache = ReadText(data / "applications" / "mimeinfo.cache");
        EXPECT_NE(cache.find(type + "=" + desktopName), std::string::npos) << cache;
    }

    // Removal needs only the extension, from which the tool finds the same two files again.
    TFileverb::Unlink(u".TovrenR", false);
    EXPECT_FALSE(std::filesystem::exists(TDesktopExport::MimeFile(data, u".TovrenR")));
    EXPECT_FALSE(std::filesystem::exists(TDesktopExport::DesktopFile(data, u".TovrenR")));
    EXPECT_EQ(LeftRequests(), 0);
}

// The desktop's own tools (GNOME's way: xdg-mime through gio, which reads the MIME data of the user).
TEST_F(FileverbTool, DesktopOpensAProjectFileWithTheProgram)
{
    if (!HasTestTool("xdg-mime") || !HasTestTool("gio"))
        GTEST_SKIP() << "xdg-mime or gio missing (xdg-utils, libglib2.0-bin)";
    // xdg-mime picks its method by this variable. Without it the answer would depend on the
    // desktop the tests happen to run under.
    m_folders.Environment().Set("XDG_CURRENT_DESKTOP", "GNOME");
    TFileverb::Link(m_program.u16string(), u".TovrenR", u"TovrenTirova版 プロジェクトファイル", m_program.u16string(),
                    0, false, [](const std::function<void()>& wait) { wait(); });

    // The blank in the name is the reason for the single quotes in the query below.
    const std::filesystem::path project = File("shop orders.TovrenR");
    m_folders.Write(project, "[PROJECT]\n");
    const std::string type = Utf16ToUtf8(TDesktopExport::MimeType(u".TovrenR"));
    EXPECT_EQ(CommandOutput("xdg-mime query filetype '" + project.string() + "'"), type + "\n");
    const std::filesystem::path desktop = TDesktopExport::DesktopFile(m_folders.Data(), u".TovrenR");
    EXPECT_EQ(CommandOutput("xdg-mime query default " + type), desktop.filename().string() + "\n");

    TFileverb::Unlink(u".TovrenR", false);
    // With the registration gone the query prints nothing at all, not even a line end.
    EXPECT_EQ(CommandOutput("xdg-mime query default " + type), "");
}

// Replaces pkexec by a script, so that no password is asked for and the real tool is not run. The
// script writes each argument on a line of its own, which makes the order of the arguments
// readable from the record.
TEST_F(FileverbTool, AllUsersAskPkexec)
{
    // a pkexec that writes down how it was started and does nothing more
    const std::filesystem::path bin = m_folders.Work() / "bin";
    std::filesystem::create_directory(bin);
    const std::filesystem::path record = m_folders.Work() / "pkexec-arguments";
    std::ofstream(bin / "pkexec") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
                                  << "'\n";
    // A new file has no execute permission, and the search through PATH would pass over it.
    std::filesystem::permissions(bin / "pkexec", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // The script's folder comes first and so wins over an installed pkexec; the rest of PATH stays
    // behind it for other programs.
    m_folders.Environment().Set("PATH", bin.string() + ":" + (path != nullptr ? path : ""));
    m_folders.Environment().Set("DISPLAY", ":7");
    m_folders.Environment().Set("XAUTHORITY", "/tmp/xauth-test");

    TFileverb::Unlink(u".TovrenR", true);
    const std::string arguments = ReadText(record);
    // Only the start is compared, because variables of the running session, such as a Wayland
    // display, may follow.
    EXPECT_TRUE(arguments.starts_with("env\nDISPLAY=:7\nXAUTHORITY=/tmp/xauth-test\n")) << arguments;
    // The tool's path must be followed directly by the request, recognised by the temporary folder
    // its path begins with.
    EXPECT_NE(arguments.find((TProgramFile::Folder() / "Fileverb").string() + "\n" + m_folders.Temp().string()),
              std::string::npos)
        << arguments;
    // The request is deleted although the tool itself never ran.
    EXPECT_EQ(LeftRequests(), 0);
}
} // namespace
