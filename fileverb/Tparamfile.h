#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace TFileverb {
// What the parameter file of the tool asks for.
class TParamFile
{
public:
    TParamFile(std::u16string_view ext, std::u16string command, std::u16string fileType, std::u16string iconFile,
               int iconIndex, int taskCommand, int close, bool allUsers);

    // "すべてのユーザー" or "現在のユーザー"
    std::u16string GetTargetName() const;

    std::u16string Ext;
    std::u16string Command;
    std::u16string FileType;
    std::u16string IconFile;
    int IconIndex;
    int TaskCommand; // 1 register, 2 remove
    int Close; // 1: the window closes after success
    bool AllUsers;
};

inline constexpr int kTaskLink = 1;
inline constexpr int kTaskUnlink = 2;

// Reads the INI file whole (a file that cannot be read raises the INI file's exception); missing keys
// give their defaults. The file is not written back.
TParamFile ReadParamFile(const std::filesystem::path& path);
// An extension with its leading "."; the empty text stays empty.
std::u16string NormalizeExt(std::u16string_view ext);
} // namespace TFileverb
