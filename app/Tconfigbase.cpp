/*
 * Keeps general settings in memory and carries them to and from an INI file. SaveToFile and
 * LoadFromFile name the same STARTUP keys one by one, so a key renamed in one must be renamed in
 * the other. Each calls a hook, SaveToIni or LoadFromIni, after its own values, where a derived
 * class adds settings of its own. The recent list is compared without regard to case and loses an
 * entry when its file is asked for and not found.
 */
#include "app/Tconfigbase.h"

#include "common/AsciiCase.h"
#include "common/CommaText.h"
#include "common/PathInFolder.h"
#include "common/TfileutilsShell.h"
#include "common/Tmeminifile.h"

#include <algorithm>
#include <system_error>

namespace {
constexpr std::u16string_view kSystem = u"SYSTEM";
constexpr std::u16string_view kStartup = u"STARTUP";
} // namespace

TConfigBase::TConfigBase() = default;

void TConfigBase::SetWindowState(int state)
{
    m_windowState = state >= wsNormal && state <= wsMaximized ? state : wsNormal;
}

bool TConfigBase::ForceDirectories(const std::filesystem::path& folder)
{
    std::error_code error;
    // An empty folder counts as present, because a bare file name has an empty parent path and
    // needs no folder made.
    if (folder.empty() || std::filesystem::is_directory(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    // The outcome is judged by the error and a second look, since create_directories also returns
    // false when there was nothing to create.
    return !error && std::filesystem::is_directory(folder, error);
}

bool TConfigBase::SaveToFile(const std::filesystem::path& fileName)
{
    if (!ForceDirectories(fileName.parent_path())) {
        if (m_warning)
            m_warning(u"設定ファイルを保存するためのフォルダの作成に失敗しました。");
        return false;
    }
    TMemIniFile ini(fileName);
    ini.WriteInteger(kSystem, u"Version", 0);
    ini.WriteBool(kStartup, u"WindowPositionRestore", m_windowPositionRestore);
    ini.WriteInteger(kStartup, u"WindowPositionLeft", m_windowPosition.Left);
    // The keys Right and Bottom hold the width and height, not edges: a window at left 100 that is
    // 800 wide stores 800, not 900.
    ini.WriteInteger(kStartup, u"WindowPositionRight", m_windowPosition.Width);
    ini.WriteInteger(kStartup, u"WindowPositionTop", m_windowPosition.Top);
    ini.WriteInteger(kStartup, u"WindowPositionBottom", m_windowPosition.Height);
    ini.WriteInteger(kStartup, u"WindowState", m_windowState);
    ini.WriteString(kStartup, u"HISTORY", TCommaText::ToText(m_projectFileNameList));
    ini.WriteBool(kStartup, u"ProjectFileRestore", m_projectFileRestore);
    ini.WriteString(kStartup, u"LastProjectFile", m_lastProjectFile);
    ini.WriteBool(kStartup, u"InTaskTray", m_inTaskTray);
    // The hook has to run before UpdateFile, so that a derived class's values go out in the same
    // write.
    SaveToIni(ini);
    ini.UpdateFile();
    return true;
}

void TConfigBase::LoadFromFile(const std::filesystem::path& fileName)
{
    const TMemIniFile ini(fileName);
    m_windowPositionRestore = ini.ReadBool(kStartup, u"WindowPositionRestore", false);
    m_windowPosition.Left = ini.ReadInteger(kStartup, u"WindowPositionLeft", 0);
    // The defaults come from virtual getters, so a derived class can give another starting size
    // than 800 by 600.
    m_windowPosition.Width = ini.ReadInteger(kStartup, u"WindowPositionRight", GetWindowPositionRight());
    m_windowPosition.Top = ini.ReadInteger(kStartup, u"WindowPositionTop", 0);
    m_windowPosition.Height = ini.ReadInteger(kStartup, u"WindowPositionBottom", GetWindowPositionBottom());
    // Goes through the setter, so a stored state such as 7 becomes wsNormal.
    SetWindowState(ini.ReadInteger(kStartup, u"WindowState", wsNormal));
    m_projectFileNameList = TCommaText::FromText(ini.ReadString(kStartup, u"HISTORY", u""));
    m_projectFileRestore = ini.ReadBool(kStartup, u"ProjectFileRestore", false);
    m_lastProjectFile = ini.ReadString(kStartup, u"LastProjectFile", u"");
    m_inTaskTray = ini.ReadBool(kStartup, u"InTaskTray", false);
    LoadFromIni(ini);
}

void TConfigBase::SaveToIni(TMemIniFile&) const { }

void TConfigBase::LoadFromIni(const TMemIniFile&) { }

void TConfigBase::AddProjectFileName(const std::u16string& fileName)
{
    const std::u16string absolute = AbsolutePath(fileName);
    std::erase_if(m_projectFileNameList,
                  [&absolute](const std::u16string& entry) { return TAsciiCase::SameText(entry, absolute); });
    // Adding c:\b.x to the list A, C:\B.x, D gives c:\b.x, A, D: the new spelling wins. Nothing
    // here limits the length of the list.
    m_projectFileNameList.insert(m_projectFileNameList.begin(), absolute);
}

void TConfigBase::SetLastProjectFile(const std::u16string& fileName)
{
    m_lastProjectFile = AbsolutePath(fileName);
}

std::u16string TConfigBase::GetProjectFileName(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_projectFileNameList.size())
        return {};
    const std::u16string fileName = m_projectFileNameList[static_cast<std::size_t>(index)];
    std::error_code error;
    if (std::filesystem::exists(TFileUtils::ToPath(fileName), error))
        return fileName;
    // The search always finds something, as the entry itself matches. The entries behind the
    // erased one move down by one index.
    const auto gone
        = std::find_if(m_projectFileNameList.begin(), m_projectFileNameList.end(),
                       [&fileName](const std::u16string& entry) { return TAsciiCase::SameText(entry, fileName); });
    m_projectFileNameList.erase(gone);
    return {};
}

void TConfigBase::RestoreWindowPosition(IWindowPlacement& form)
{
    if (!m_windowPositionRestore)
        return;
    form.SetBounds(m_windowPosition);
    form.SetWindowState(m_windowState);
}

void TConfigBase::SaveWindowPosition(IWindowPlacement& form)
{
    // Read before anything else, because the fallback below changes the state of the form.
    const int state = form.GetWindowState();
    SetWindowState(state);
    if (const std::optional<TWindowPosition> normal = form.GetNormalBounds()) {
        m_windowPosition = *normal;
        return;
    }
    // A form that cannot tell its normal bounds is put into the normal state and measured. It
    // stays normal and hidden afterwards.
    form.SetWindowState(wsNormal);
    form.Hide();
    // Keeps the state read at the start, not the normal one just given to the form.
    SetWindowState(state);
    m_windowPosition = form.GetBounds();
}
