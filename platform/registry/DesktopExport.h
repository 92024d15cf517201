#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One file-type association as the desktop sees it.
struct TDesktopAssociation
{
    std::u16string ext; // with its ".", a plain extension (TRegistryClasses::IsPlainExtension)
    std::u16string progId;
    std::u16string command; // a command line by the Windows rules, "%1" standing for the file
    std::u16string description;
    std::u16string iconFile;
};

// The association written out for the desktop under a data folder ($XDG_DATA_HOME or a system-wide
// one): a shared-mime-info type in mime/packages and a desktop entry in applications, both named
// "fileverb-" and the extension in lower case; the desktop's databases are refreshed afterwards by
// update-mime-database and update-desktop-database where they are installed.
namespace TDesktopExport {
std::u16string MimeType(std::u16string_view ext);
std::filesystem::path MimeFile(const std::filesystem::path& dataFolder, std::u16string_view ext);
std::filesystem::path DesktopFile(const std::filesystem::path& dataFolder, std::u16string_view ext);

std::string MimeXml(const TDesktopAssociation& association);
std::string DesktopEntry(const TDesktopAssociation& association);
// A command line split by the Windows rules for command lines.
std::vector<std::u16string> SplitCommand(std::u16string_view command);
// The Exec value of a desktop entry for the command: every argument quoted, "%1" and "%L" become "%f".
std::u16string DesktopExec(std::u16string_view command);

// Both write and remove refresh the databases; an extension that is not plain is passed over.
void Write(const std::filesystem::path& dataFolder, const TDesktopAssociation& association);
void Remove(const std::filesystem::path& dataFolder, std::u16string_view ext);
} // namespace TDesktopExport
