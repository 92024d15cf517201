#pragma once

#include "app/Tconfigbase.h"

#include <filesystem>
#include <map>
#include <string>

// The per-user settings of the program: TovrenR.ini in Brenlow/TovrenR under the application-data folder
// ($XDG_CONFIG_HOME, ~/.config), with the section INFO for the use of NKF32.DLL and the monitor count.
class TAppIni : public TConfigBase
{
public:
    // The one instance, created and loaded on the first call; deleted at the end without being saved.
    // A settings file that cannot be read raises from the call that creates it, and a later call tries anew.
    static TAppIni& GetInstance();

    // The settings folder is created when missing (a failure shows at the first save).
    TAppIni();

    // Creates the folder when missing, then saves; the result is not passed on.
    void Save();
    // Stores the flag and switches NKF32.DLL on or off for the conversions; a library that cannot be
    // loaded leaves the flag stored as true while the conversions go on without it.
    void SetUseNkf32DLL(bool use);
    bool GetUseNkf32DLL() const { return m_useNkf32DLL; }
    int GetWindowMonitors() const { return m_windowMonitors; }
    void SetWindowMonitors(int count) { m_windowMonitors = count; }
    const std::filesystem::path& GetIniFileName() const { return m_iniFileName; }
    // Whether the user let the project file do what the digest stands for (TProjectApproval), and the
    // answer kept: one entry for each file, under a digest of its absolute path.
    bool IsProjectApproved(const std::filesystem::path& projectFile, const std::u16string& digest) const;
    void ApproveProject(const std::filesystem::path& projectFile, const std::u16string& digest);

    int GetWindowPositionRight() const override { return 434; }
    int GetWindowPositionBottom() const override { return 449; }

protected:
    void SaveToIni(TMemIniFile& ini) const override;
    void LoadFromIni(const TMemIniFile& ini) override;

private:
    std::filesystem::path m_iniFileName;
    bool m_useNkf32DLL = false;
    int m_windowMonitors = 0;
    // the approved projects: the digest of a file's path, and the digest of what it does
    std::map<std::u16string, std::u16string> m_approvedProjects;
};
