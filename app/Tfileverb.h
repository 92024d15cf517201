#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Asks the file-association tool Fileverb, which stands in the folder of the running program, to
// register or remove the association of a file extension: the request is written into a new temporary
// file, the tool is started with its path (through pkexec for all users) and waited for, and the file is
// deleted. Nothing comes back: the tool reports to the user itself, and a tool that does not start (not
// there, elevation refused) ends the request without a word.
namespace TFileverb {
inline constexpr std::u16string_view kToolFileName = u"Fileverb";

// How the caller waits for the tool: it calls wait, which returns when the tool has ended. A window keeps
// drawing itself meanwhile; without one the wait is called as it is.
using TWaiter = std::function<void(const std::function<void()>& wait)>;

void Link(std::u16string_view programPath, std::u16string_view ext, std::u16string_view fileType,
          std::u16string_view iconFile, int iconIndex, bool allUsers, const TWaiter& waiter = {});
void Unlink(std::u16string_view ext, bool allUsers, const TWaiter& waiter = {});

// The requests, written as a new INI text; a file that cannot be written raises the INI file's exception.
void WriteLinkParamFile(std::u16string_view fileName, std::u16string_view programPath, std::u16string_view ext,
                        std::u16string_view fileType, std::u16string_view iconFile, int iconIndex, bool allUsers);
void WriteUnlinkParamFile(std::u16string_view fileName, std::u16string_view ext, bool allUsers);

// Starts the tool of that name beside the program with the parameter file and waits until it has ended.
void Execute(std::u16string_view paramFileName, std::u16string_view toolFileName, bool allUsers,
             const TWaiter& waiter = {});
// The tool's argument vector: for all users through pkexec, which clears the environment, so the display
// of the desktop session is passed on through env.
std::vector<std::string> ToolArguments(const std::string& toolPath, const std::string& paramFileName, bool allUsers);
} // namespace TFileverb
