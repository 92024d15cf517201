#include "app/Tappini.h"

#include "common/TfileutilsShell.h"
#include "common/Tmeminifile.h"
#include "mail/Tcharnkfconv.h"

#include <memory>

namespace {
constexpr std::u16string_view kInfo = u"INFO";

std::unique_ptr<TAppIni>& Instance()
{
    static std::unique_ptr<TAppIni> instance;
    return instance;
}
} // namespace

TAppIni& TAppIni::GetInstance()
{
    std::unique_ptr<TAppIni>& instance = Instance();
    if (!instance) {
        auto created = std::make_unique<TAppIni>();
        created->LoadFromFile(created->m_iniFileName);
        instance = std::move(created);
    }
    return *instance;
}

TAppIni::TAppIni()
{
    m_windowPosition = {0, 0, 434, 449};
    const std::u16string appData = TFileUtils::GetSpecialFolderLocation(CSIDL_APPDATA);
    // without a home folder there is no place for the settings: they stay at their defaults
    if (appData.empty())
        return;
    const std::filesystem::path folder = TFileUtils::ToPath(appData) / "Brenlow" / "TovrenR";
    ForceDirectories(folder);
    m_iniFileName = folder / "TovrenR.ini";
}

void TAppIni::Save()
{
    ForceDirectories(m_iniFileName.parent_path());
    SaveToFile(m_iniFileName);
}

void TAppIni::SetUseNkf32DLL(bool use)
{
    m_useNkf32DLL = use;
    TCharNkfConv::SetUseNkf(use);
}

void TAppIni::SaveToIni(TMemIniFile& ini) const
{
    ini.WriteBool(kInfo, u"UseNkf32DLL", m_useNkf32DLL);
    ini.WriteInteger(kInfo, u"FWindowMonitors", m_windowMonitors);
}

void TAppIni::LoadFromIni(const TMemIniFile& ini)
{
    SetUseNkf32DLL(ini.ReadBool(kInfo, u"UseNkf32DLL", false));
    m_windowMonitors = ini.ReadInteger(kInfo, u"FWindowMonitors", 0);
}
