#pragma once

// Where a choice depends on the Windows version, this platform answers as Windows 6.0 (Vista): like
// it, the desktop raises a program's rights only on request (pkexec in place of "runas") and keeps
// per-user memories of file types that an association change should clear.
inline constexpr int kWin32MajorVersion = 6;
inline constexpr int kWin32MinorVersion = 0;

inline bool CheckWin32Version(int major, int minor = 0)
{
    return kWin32MajorVersion > major || (kWin32MajorVersion == major && kWin32MinorVersion >= minor);
}
