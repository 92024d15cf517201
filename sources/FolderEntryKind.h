#pragma once

// What an entry of a folder is to a listing of its files.
enum class TFolderEntryKind
{
    fekOther, // a pipe, a device, a socket, a link to a folder or to nothing
    fekPlainFile, // a plain file or a link to one
    fekFolder, // a folder itself, not a link to one
};

// The kind of the entry name of the open folder folderFd, whose type readdir gave (d_type). The file
// system is asked only for a link, or when the type is DT_UNKNOWN (a file system that does not tell);
// an entry that cannot be asked about is fekOther.
TFolderEntryKind FolderEntryKind(int folderFd, const char* name, unsigned char type);
