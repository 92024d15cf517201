#pragma once

#include "platform/codepage/CodePageNumber.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The special folders that the program asks for, with the numbers of the Windows shell.
inline constexpr std::int32_t CSIDL_DESKTOP = 0x0000;
inline constexpr std::int32_t CSIDL_PERSONAL = 0x0005;
inline constexpr std::int32_t CSIDL_APPDATA = 0x001a;

// File helpers. Paths are UTF-16 texts, stored as UTF-8 in the file system; a name that is not UTF-8 keeps
// each of its other bytes as a lone surrogate (BytesToUtf16), so that every name listed can be opened.
// "The recycle bin" is the desktop's trash (the freedesktop.org trash: $XDG_DATA_HOME/Trash, or
// .Trash-<uid> at the top of another file system).
namespace TFileUtils {
std::filesystem::path ToPath(std::u16string_view text);
std::u16string FromPath(const std::filesystem::path& path);

// A new empty file "<first three characters of prefix><unique>.tmp" in dirName (the temporary folder
// when empty; prefix "tmp" when both are empty), mode 0600. Raises Exception "一時ファイルの作成に失敗しました。".
std::u16string CreateTempFileName(std::u16string_view dirName, std::u16string_view prefix);
// A new folder with a unique name in dirName (created first when missing; the temporary folder when
// empty), mode 0700; its path without a trailing delimiter. False, with an empty path, when it cannot
// be made; errno then tells why.
bool CreateTempDirectory(std::u16string_view dirName, std::u16string_view prefix, std::u16string& path);
// Creates the file, or empties it; raises EInOutError with the system's message.
void CreateDummyFile(std::u16string_view fileName);

// Deletes files and folders (with all they hold), or moves them to the recycle bin. Paths that do not
// exist are passed over; true when every existing one is gone. A folder's trailing delimiter is dropped.
bool RemoveFile(std::u16string_view fileName, bool goTrashBox);
bool RemoveFile(const std::vector<std::u16string>& fileNames, bool goTrashBox);
// Moves files and folders into dir (created when missing), across file systems too. A name that dir
// already holds is never overwritten: that entry fails and stays where it is. True when all moved.
bool Move(std::u16string_view fileName, std::u16string_view dir);
bool Move(const std::vector<std::u16string>& fileNames, std::u16string_view dir);
// Copies files and folders into dir (created when missing). Without confirmation an existing name is
// overwritten; with it, nobody can be asked here, so that entry fails and the existing file stays.
bool Copy(std::u16string_view fileName, std::u16string_view dir, bool confirmation);
bool Copy(const std::vector<std::u16string>& fileNames, std::u16string_view dir, bool confirmation);

// The size of a file; 0 when it is not found.
std::int64_t GetFileSize(std::u16string_view fileName);
// 65001, 1200, 1201 or 0 from the byte-order mark of the file; raises EFOpenError when it cannot be read.
TCodePageNumber GetFileEncodingFromBom(std::u16string_view fileName);
// The name with the characters that a Windows file name cannot hold replaced: TAB, CR and LF by a blank,
// "\" by "￥", the double quote by "”", the other control characters by a blank, and * / : < > ? | by
// their full-width forms.
std::u16string GetUsingFileName(std::u16string_view fileName);
// Environment variables expanded: %NAME% (the name without regard to case), ${NAME} and $NAME; an
// undefined variable stays as written.
std::u16string ExpandEnv(std::u16string_view path);
// There are no short names here: the path as it is.
std::u16string GetLongPathName(std::u16string_view path);
// The XDG folders: CSIDL_APPDATA $XDG_CONFIG_HOME (~/.config), CSIDL_PERSONAL and CSIDL_DESKTOP the
// documents and desktop folders of user-dirs.dirs ($HOME when it names none); without a trailing
// delimiter; empty for any other number or when there is no home folder.
std::u16string GetSpecialFolderLocation(std::int32_t csidl);
} // namespace TFileUtils
