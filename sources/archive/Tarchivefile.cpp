/*
 * Drives an archiver library through entry points looked up by name. A subclass calls Init with
 * the library's name and prefix; CheckDll then loads the library on first need, and GetVersion,
 * CheckArchive and Melt look up their function at each call. Melt turns both paths into command
 * words, has the subclass arrange them into a command, runs it and keeps the library's text for
 * GetOutput.
 */
#include "sources/archive/Tarchivefile.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityText.h"
#include "base/Utf.h"
#include "platform/archive/IArchiverLibraries.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {
constexpr std::uint32_t kOutputSize = 1024;

// A path's bytes as the file system holds them.
std::string NativeBytes(const std::u16string& fileName)
{
    return TFileUtils::ToPath(fileName).native();
}

bool IsQuoted(const std::u16string& text)
{
    return text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
}
} // namespace

// The libraries object is held by reference and must outlive this one, since loading can happen at
// any later call.
TArchiveFile::TArchiveFile(const IArchiverLibraries& libraries)
    : m_libraries(libraries)
{
}

// Defined here because the unique_ptr member needs the complete TArchiverLibrary to destroy it,
// and the header only declares that class.
TArchiveFile::~TArchiveFile() = default;

void TArchiveFile::Init(std::u16string dllName, std::u16string prefix)
{
    m_dll.reset();
    m_dllName = std::move(dllName);
    m_prefix = std::move(prefix);
}

bool TArchiveFile::LoadDll()
{
    // The old library is let go first, so after a failed load none is bound and the next CheckDll
    // tries again.
    m_dll.reset();
    m_dll = m_libraries.Load(m_dllName);
    return m_dll != nullptr;
}

void TArchiveFile::CheckDll()
{
    if (!m_dll && !LoadDll())
        throw Exception(m_dllName + u"が見つかりません。");
}

int TArchiveFile::GetVersion()
{
    CheckDll();
    // The prefix "Cab" asks for "CabGetVersion"; Melt looks up the bare prefix.
    const TArchiverGetVersion getVersion = m_dll->FindGetVersion(Utf16ToUtf8(m_prefix) + "GetVersion");
    return getVersion == nullptr ? 0 : getVersion();
}

bool TArchiveFile::CheckArchive(const std::u16string& archiveFile)
{
    std::error_code error;
    if (!fs::exists(TFileUtils::ToPath(archiveFile), error))
        return false;
    CheckDll();
    const TArchiverCheckArchive checkArchive = m_dll->FindCheckArchive(Utf16ToUtf8(m_prefix) + "CheckArchive");
    return checkArchive != nullptr && checkArchive(NativeBytes(archiveFile).c_str(), 0) != 0;
}

bool TArchiveFile::Melt(std::uintptr_t window, const std::u16string& archiveFile, const std::u16string& folder)
{
    CheckDll();
    const fs::path folderPath = fs::absolute(TFileUtils::ToPath(folder));
    std::error_code error;
    bool created = false;
    if (!fs::exists(folderPath, error))
        created = fs::create_directories(folderPath, error);

    // The slash is added before quoting so that it lands inside the quotes: "my out" becomes "my
    // out/" and then the word "\"my out/\"".
    std::u16string folderText = folder;
    if (folderText.empty() || folderText.back() != u'/')
        folderText += u'/';
    const std::u16string archiveWord = ToCommandStringFromFile(archiveFile);
    const std::u16string folderWord = ToCommandStringFromFile(folderText);

    const TArchiverCommand command = m_dll->FindCommand(Utf16ToUtf8(m_prefix));
    if (command == nullptr)
        return false;
    const std::string commandLine = NativeBytes(GetMeltCommand(archiveWord, folderWord));
    std::array<char, kOutputSize> output{};
    const int result = command(window, commandLine.c_str(), output.data(), kOutputSize);
    // Ends the text even if the library filled the whole buffer, so at most 1023 bytes are kept.
    output.back() = '\0';
    m_output = Utf8ToUtf16(output.data());
    // A folder that existed before the call is left alone, even when unpacking fails.
    if (result != 0 && created)
        fs::remove(folderPath, error); // only when nothing was written into it
    return result == 0;
}

std::u16string TArchiveFile::ToCommandStringFromFile(const std::u16string& fileName)
{
    std::u16string word = fileName;
    if (word.empty())
        return word;
    // Comes before the quoting, so that "-a b.zip" ends as "\"./-a b.zip\"" with the "./" inside
    // the quotes.
    if (word.front() == u'-' || word.front() == u'@')
        word = u"./" + word;
    // a word that begins with a double quote would be read as quoted up to the next one
    if (IsQuoted(word) || (word.find(u' ') == std::u16string::npos && word.front() != u'"'))
        return word;
    return TUtility::QuotedStr(word, u'"');
}
