#pragma once

#include "app/IWindowPlacement.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

// General per-user settings in the sections SYSTEM and STARTUP of an INI file: whether the main window's
// place and the last project are restored at start, the window's place, size and state, the recent
// project files, and whether a minimised main window goes into the task tray.
class TConfigBase
{
public:
    using TWarningHandler = std::function<void(const std::u16string& message)>;

    TConfigBase();
    virtual ~TConfigBase() = default;
    TConfigBase(const TConfigBase&) = delete;
    TConfigBase& operator=(const TConfigBase&) = delete;

    // Writes SYSTEM and STARTUP into the file, keeping its other sections and keys, then SaveToIni. False,
    // with a warning, when its folder cannot be made; a file that cannot be written raises EInOutError.
    virtual bool SaveToFile(const std::filesystem::path& fileName);
    // Reads STARTUP, then LoadFromIni; a missing file leaves every setting at its default. A file that
    // cannot be read raises EInOutError.
    virtual void LoadFromFile(const std::filesystem::path& fileName);
    // Puts the name, made absolute, at the front of the recent list, dropping every entry equal to it
    // without regard to case.
    virtual void AddProjectFileName(const std::u16string& fileName);
    // Only when the window position is to be restored: the window's place and size, then its state.
    virtual void RestoreWindowPosition(IWindowPlacement& form);
    // The window's state and its normal place and size.
    virtual void SaveWindowPosition(IWindowPlacement& form);
    // The entry when its file exists; empty for an index outside the list, and for a file that is gone,
    // whose entry then leaves the list.
    virtual std::u16string GetProjectFileName(int index);
    // the default width and height
    virtual int GetWindowPositionRight() const { return 800; }
    virtual int GetWindowPositionBottom() const { return 600; }

    bool GetWindowPositionRestore() const { return m_windowPositionRestore; }
    void SetWindowPositionRestore(bool value) { m_windowPositionRestore = value; }
    const TWindowPosition& GetWindowPosition() const { return m_windowPosition; }
    void SetWindowPosition(const TWindowPosition& position) { m_windowPosition = position; }
    int GetWindowState() const { return m_windowState; }
    // any value but 0 to 2 is stored as 0
    void SetWindowState(int state);
    const std::vector<std::u16string>& GetProjectFileNameList() const { return m_projectFileNameList; }
    bool GetProjectFileRestore() const { return m_projectFileRestore; }
    void SetProjectFileRestore(bool value) { m_projectFileRestore = value; }
    const std::u16string& GetLastProjectFile() const { return m_lastProjectFile; }
    // kept absolute, so that it opens from any working folder
    void SetLastProjectFile(const std::u16string& fileName);
    bool GetInTaskTray() const { return m_inTaskTray; }
    void SetInTaskTray(bool value) { m_inTaskTray = value; }

    // Where the warning of a folder that cannot be made goes (the main window shows it in a box).
    void SetWarningHandler(TWarningHandler handler) { m_warning = std::move(handler); }

protected:
    virtual void SaveToIni(TMemIniFile& ini) const;
    virtual void LoadFromIni(const TMemIniFile& ini);
    // Creates the folder with its missing parents; false when that fails.
    static bool ForceDirectories(const std::filesystem::path& folder);

    TWindowPosition m_windowPosition;

private:
    bool m_windowPositionRestore = false;
    int m_windowState = wsNormal;
    std::vector<std::u16string> m_projectFileNameList;
    bool m_projectFileRestore = false;
    std::u16string m_lastProjectFile;
    bool m_inTaskTray = false;
    TWarningHandler m_warning;
};
