/*
 * Keeps the per-user settings and the project approvals in one ini file. GetInstance creates and
 * loads the object, and setters and ApproveProject change memory only until Save is called.
 * SaveToIni and LoadFromIni use the same keys, so a new setting needs a line in both.
 */
#include "app/Tappini.h"

#include "common/TfileutilsShell.h"
#include "common/Tmeminifile.h"
#include "mail/Tcharnkfconv.h"
#include "platform/digest/Sha256.h"

#include <memory>

namespace {
constexpr std::u16string_view kInfo = u"INFO";
constexpr std::u16string_view kApprovedProjects = u"APPROVED_PROJECTS";

std::u16string PathKey(const std::filesystem::path& projectFile)
{
    std::error_code error;
    // Resolves links and dot parts, so that different spellings of one path share a key.
    std::filesystem::path absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(projectFile), error);
    // The fallback tidies the path by its text alone, without following links.
    if (error)
        absolute = std::filesystem::absolute(projectFile).lexically_normal();
    // Hex digits hold no "=" or bracket that could upset an ini key, whatever the path contains.
    const std::string hex = Sha256Hex(absolute.native());
    return std::u16string(hex.begin(), hex.end());
}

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
        // Stored only once loaded, so a raise leaves the holder empty.
        auto created = std::make_unique<TAppIni>();
        created->LoadFromFile(created->m_iniFileName);
        instance = std::move(created);
    }
    return *instance;
}

TAppIni::TAppIni()
{
    // Set ahead of the early return, so it holds without a settings folder too.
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

bool TAppIni::IsProjectApproved(const std::filesystem::path& projectFile, const std::u16string& digest) const
{
    const auto found = m_approvedProjects.find(PathKey(projectFile));
    return found != m_approvedProjects.end() && found->second == digest;
}

void TAppIni::ApproveProject(const std::filesystem::path& projectFile, const std::u16string& digest)
{
    // Replaces the file's earlier answer: after approving digest A and then B, A is no longer
    // approved.
    m_approvedProjects[PathKey(projectFile)] = digest;
}

void TAppIni::SaveToIni(TMemIniFile& ini) const
{
    ini.WriteBool(kInfo, u"UseNkf32DLL", m_useNkf32DLL);
    ini.WriteInteger(kInfo, u"FWindowMonitors", m_windowMonitors);
    for (const auto& [file, digest] : m_approvedProjects)
        ini.WriteString(kApprovedProjects, file, digest);
}

void TAppIni::LoadFromIni(const TMemIniFile& ini)
{
    // Goes through the setter so that the converter is switched along with the flag.
    SetUseNkf32DLL(ini.ReadBool(kInfo, u"UseNkf32DLL", false));
    m_windowMonitors = ini.ReadInteger(kInfo, u"FWindowMonitors", 0);
    // Loading replaces the approvals in memory instead of merging with them.
    m_approvedProjects.clear();
    for (const std::u16string& file : ini.ReadSection(kApprovedProjects))
        m_approvedProjects[file] = ini.ReadString(kApprovedProjects, file, u"");
}
