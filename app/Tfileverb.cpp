/*
 * Registers or removes a file association by handing the work to a separate tool. Link and Unlink
 * both go through Request, which has an INI file written for the one job and then calls Execute.
 * Execute builds the command line with ToolArguments, starts the tool and blocks until it ends,
 * either directly or inside the caller's waiter. The file must be complete before the start and
 * must outlive the tool.
 */
#include "app/Tfileverb.h"

#include "common/Tmeminifile.h"
#include "common/Ttempfile.h"
#include "base/Utf.h"
#include "platform/registry/Win32Version.h"
#include "system/ChildProcess.h"
#include "system/ProgramFile.h"
#include "system/SystemError.h"

#include <cstdlib>

namespace {
constexpr std::u16string_view kExt = u"EXT";
constexpr std::u16string_view kTask = u"TASK";
constexpr std::u16string_view kUser = u"USER";
constexpr int kTaskLink = 1;
constexpr int kTaskUnlink = 2;

std::filesystem::path PathOf(std::u16string_view fileName)
{
    // On a POSIX system a path is a plain byte string, so the UTF-8 bytes become the file name
    // unchanged.
    return std::filesystem::path(Utf16ToUtf8(fileName));
}

// The part that both requests share. It only fills the INI object; the caller still has to call
// UpdateFile.
void WriteTask(TMemIniFile& ini, int command, bool allUsers)
{
    ini.WriteInteger(kTask, u"CLOSE", 1);
    ini.WriteInteger(kTask, u"COMMAND", command);
    ini.WriteBool(kUser, u"ALL", allUsers);
}

// one request with a parameter file of its own, deleted when the tool has ended (or did not start)
void Request(const std::function<void(const std::u16string& fileName)>& write, bool allUsers,
             const TFileverb::TWaiter& waiter)
{
    // Held until this function returns. Execute waits for the tool, so the file is still there
    // while the tool reads it. If writing raises, the tool is never started.
    const std::shared_ptr<ITempFile> file = TUtility::CreateTempFile();
    write(file->GetFileName());
    TFileverb::Execute(file->GetFileName(), TFileverb::kToolFileName, allUsers, waiter);
}

// "NAME=value" for env, when the variable is set
void PassOn(std::vector<std::string>& arguments, const char* name, std::string value)
{
    // An empty value is left out, because env would otherwise set the variable to an empty text.
    if (!value.empty())
        arguments.push_back(std::string(name) + "=" + value);
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    return value != nullptr ? value : "";
}
} // namespace

void TFileverb::WriteLinkParamFile(std::u16string_view fileName, std::u16string_view programPath,
                                   std::u16string_view ext, std::u16string_view fileType, std::u16string_view iconFile,
                                   int iconIndex, bool allUsers)
{
    TMemIniFile ini(PathOf(fileName));
    // Drops entries the file may already hold, so that only this request is in it.
    ini.Clear();
    ini.WriteString(kExt, u"EXT", ext);
    // The quotes keep a path with blanks in one piece: /opt/my app/run becomes "/opt/my app/run"
    // "%1", where %1 stands for the opened file.
    ini.WriteString(kExt, u"COMMAND", u"\"" + std::u16string(programPath) + u"\" \"%1\"");
    ini.WriteString(kExt, u"FILE_TYPE", fileType);
    ini.WriteString(kExt, u"ICON_FILE", iconFile);
    ini.WriteInteger(kExt, u"ICON_INDEX", iconIndex);
    WriteTask(ini, kTaskLink, allUsers);
    ini.UpdateFile();
}

void TFileverb::WriteUnlinkParamFile(std::u16string_view fileName, std::u16string_view ext, bool allUsers)
{
    TMemIniFile ini(PathOf(fileName));
    ini.Clear();
    // The extension alone names what to remove; no command, type or icon is written.
    ini.WriteString(kExt, u"EXT", ext);
    WriteTask(ini, kTaskUnlink, allUsers);
    ini.UpdateFile();
}

void TFileverb::Link(std::u16string_view programPath, std::u16string_view ext, std::u16string_view fileType,
                     std::u16string_view iconFile, int iconIndex, bool allUsers, const TWaiter& waiter)
{
    Request(
        [&](const std::u16string& fileName) {
            WriteLinkParamFile(fileName, programPath, ext, fileType, iconFile, iconIndex, allUsers);
        },
        allUsers, waiter);
}

void TFileverb::Unlink(std::u16string_view ext, bool allUsers, const TWaiter& waiter)
{
    Request([&](const std::u16string& fileName) { WriteUnlinkParamFile(fileName, ext, allUsers); }, allUsers, waiter);
}

std::vector<std::string> TFileverb::ToolArguments(const std::string& toolPath, const std::string& paramFileName,
                                                  bool allUsers)
{
    // For the current user alone, or when the version check fails, the tool is started directly
    // with the file as its single argument.
    if (!allUsers || !CheckWin32Version(6, 0))
        return {toolPath, paramFileName};
    std::vector<std::string> arguments{"pkexec", "env"};
    PassOn(arguments, "DISPLAY", Variable("DISPLAY"));
    std::string authority = Variable("XAUTHORITY");
    // Without XAUTHORITY, X programs look in the home folder, and root's is another one.
    // HOME=/home/u therefore gives /home/u/.Xauthority, but only if an X display is set.
    if (authority.empty() && !Variable("DISPLAY").empty() && !Variable("HOME").empty())
        authority = Variable("HOME") + "/.Xauthority";
    PassOn(arguments, "XAUTHORITY", authority);
    // a Wayland display named relative to the user's runtime folder, which root's is not
    std::string wayland = Variable("WAYLAND_DISPLAY");
    // wayland-0 with the runtime folder /run/user/1000 becomes /run/user/1000/wayland-0; an
    // absolute name stays as it is.
    if (!wayland.empty() && wayland.front() != '/' && !Variable("XDG_RUNTIME_DIR").empty())
        wayland = Variable("XDG_RUNTIME_DIR") + "/" + wayland;
    PassOn(arguments, "WAYLAND_DISPLAY", wayland);
    PassOn(arguments, "QT_QPA_PLATFORM", Variable("QT_QPA_PLATFORM"));
    // The tool has to follow the assignments, since env runs the first argument that is not of the
    // form NAME=value.
    arguments.push_back(toolPath);
    arguments.push_back(paramFileName);
    return arguments;
}

void TFileverb::Execute(std::u16string_view paramFileName, std::u16string_view toolFileName, bool allUsers,
                        const TWaiter& waiter)
{
    const std::filesystem::path tool = TProgramFile::Folder() / PathOf(toolFileName);
    // The waiter runs inside this block too, so an ESystemError from waiting also ends here; other
    // exceptions reach the caller.
    try {
        // the platform raises rights only on request: pkexec for all users
        TChildProcess process
            = TChildProcess::Start(ToolArguments(tool.string(), Utf16ToUtf8(paramFileName), allUsers));
        // Refers to the local process, so a waiter must not keep it for use after it has returned.
        const std::function<void()> wait = [&process] { process.Wait(); };
        if (waiter)
            waiter(wait);
        else
            wait();
    } catch (const ESystemError&) {
        // a tool that does not start ends the request: the tool itself is the one that reports
    }
}
