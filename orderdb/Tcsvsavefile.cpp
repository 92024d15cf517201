#include "orderdb/Tcsvsavefile.h"

#include "common/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityConversion.h"
#include "common/Tcodepage.h"

#include "platform/stream/Tfilestream.h"

#include <filesystem>
#include <system_error>

TCsvSaveFile::TCsvSaveFile(std::u16string fileName, std::u16string linefeedCode, TCodePageNumber codePage,
                           TCsvUtility::TCellQuotation cellQuotation)
    : m_fileName(std::move(fileName))
    , m_linefeedCode(std::move(linefeedCode))
    , m_codePage(codePage)
    , m_cellQuotation(cellQuotation)
{
}

TCsvSaveFile::~TCsvSaveFile()
{
    Close();
}

bool TCsvSaveFile::Open(bool isNew)
{
    Close();
    m_isNewFile = true;
    if (isNew)
        return Create();
    std::error_code error;
    const bool exists = std::filesystem::exists(TFileUtils::ToPath(m_fileName), error);
    if (error)
        return false; // what cannot be looked at is not replaced
    return exists ? OpenAtEnd() : Create();
}

bool TCsvSaveFile::Create()
{
    try {
        // an unknown code page fails here, before the file is touched
        const std::string preamble = TCodePage::GetPreamble(m_codePage);
        m_fileStream = std::make_unique<TFileStream>(TFileUtils::ToPath(m_fileName), TFileMode::fmCreate);
        if (WriteBytes(preamble))
            return true;
    } catch (const std::exception&) {
    }
    Close();
    return false;
}

bool TCsvSaveFile::OpenAtEnd()
{
    try {
        const std::string preamble = TCodePage::GetPreamble(m_codePage);
        const std::string lineFeed = TUtility::UnicodeToAnsi(u"\n", m_codePage);
        const std::string carriageReturn = TUtility::UnicodeToAnsi(u"\r", m_codePage);
        if (lineFeed.empty() || carriageReturn.empty())
            return false;
        m_fileStream = std::make_unique<TFileStream>(TFileUtils::ToPath(m_fileName), TFileMode::fmOpenReadWrite);
        const std::int64_t size = m_fileStream->Seek(0, TSeekOrigin::soEnd);
        const auto tail = [&](std::size_t count) {
            std::string bytes(static_cast<std::size_t>(std::min<std::int64_t>(size, count)), '\0');
            m_fileStream->Seek(size - static_cast<std::int64_t>(bytes.size()), TSeekOrigin::soBeginning);
            m_fileStream->ReadBuffer(bytes.data(), bytes.size());
            m_fileStream->Seek(0, TSeekOrigin::soEnd);
            return bytes;
        };
        // a file holding no more than the byte-order mark has no row yet
        if (size == 0
            || (!preamble.empty() && size == static_cast<std::int64_t>(preamble.size())
                && tail(preamble.size()) == preamble))
            return true;
        m_isNewFile = false;
        // the rows written now must not run on in the last line of the file
        if (tail(lineFeed.size()) == lineFeed)
            return true;
        if (WriteBytes(tail(carriageReturn.size()) == carriageReturn ? lineFeed : carriageReturn + lineFeed))
            return true;
    } catch (const std::exception&) {
    }
    Close();
    return false;
}

bool TCsvSaveFile::Write(const TStringDynArray& cells)
{
    if (!m_fileStream)
        return false;
    try {
        return WriteText(TCsvUtility::RowToText(cells, m_linefeedCode, m_cellQuotation) + u"\r\n");
    } catch (const std::exception&) {
        return false;
    }
}

bool TCsvSaveFile::Write(const std::vector<TStringDynArray>& rows, bool firstLineIsRowName, bool writeRowName)
{
    const std::size_t first = WriteFirstLine(m_isNewFile, firstLineIsRowName, writeRowName) ? 0 : 1;
    for (std::size_t i = first; i < rows.size(); ++i) {
        if (!Write(rows[i]))
            return false;
    }
    return true;
}

bool TCsvSaveFile::WriteFirstLine(bool fileIsNew, bool firstLineIsRowName, bool writeRowName)
{
    return !firstLineIsRowName || (fileIsNew && writeRowName);
}

void TCsvSaveFile::Close()
{
    m_fileStream.reset();
}

bool TCsvSaveFile::Backup()
{
    const std::filesystem::path file = TFileUtils::ToPath(m_fileName);
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return !error;
    std::filesystem::path backup = file;
    backup.replace_extension(".bak");
    std::filesystem::remove(backup, error);
    if (error)
        return false;
    return std::filesystem::copy_file(file, backup, std::filesystem::copy_options::overwrite_existing, error);
}

bool TCsvSaveFile::WriteText(std::u16string_view text)
{
    const std::string bytes = TUtility::UnicodeToAnsi(text, m_codePage);
    // an empty result for a text means a code page that cannot be written
    return (!bytes.empty() || text.empty()) && WriteBytes(bytes);
}

bool TCsvSaveFile::WriteBytes(std::string_view bytes)
{
    try {
        m_fileStream->WriteBuffer(bytes.data(), bytes.size());
        return true;
    } catch (const Exception&) {
        return false;
    }
}
