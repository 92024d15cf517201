/*
 * Chooses an archiver class from a file name's extension and runs it. Names go through
 * GetArchiveType to a type, and the type goes through GetArchiveFile to a newly made archiver
 * object, which loads its library when asked. Melt ties these steps together and turns each
 * failure it detects into a message for the user. No archiver is kept between calls; what stays is
 * the window handle, the libraries and the last message.
 */
#include "sources/archive/Tarchiver.h"

#include "common/AsciiCase.h"
#include "sources/archive/Tcab.h"
#include "sources/archive/Ttar.h"
#include "sources/archive/Tunlha.h"
#include "sources/archive/Tunzip.h"

#include <array>

namespace {
struct TExtension
{
    std::u16string_view Extension;
    TArchieveType Type;
};

// The extensions are in upper case because GetArchiveType compares them with an upper-cased name;
// an entry in lower case would not match. The array's size has to follow the number of entries.
constexpr std::array<TExtension, 10> kExtensions{{
    {u".LZH", TArchieveType::LZH},
    {u".LHA", TArchieveType::LZH},
    {u".LZS", TArchieveType::LZH},
    {u".ZIP", TArchieveType::ZIP},
    {u".JAR", TArchieveType::ZIP},
    {u".CAB", TArchieveType::CAB},
    {u".TAR", TArchieveType::TAR},
    {u".TGZ", TArchieveType::TAR},
    {u".TAZ", TArchieveType::TAR},
    {u".GZ", TArchieveType::TAR},
}};

// the last extension of the name's file part, dot included
std::u16string_view Extension(std::u16string_view fileName)
{
    // The folder part is cut off first, so that a dot in it is not taken for an extension:
    // "/data.zip/readme" has none. Of "a.tar.gz" just ".gz" is left, which the table maps to TAR.
    const std::size_t slash = fileName.find_last_of(u'/');
    const std::u16string_view name = slash == std::u16string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    return dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot);
}
} // namespace

TArchiver::TArchiver(std::uintptr_t handle, const IArchiverLibraries& libraries)
    : m_handle(handle)
    , m_libraries(&libraries)
{
}

TArchieveType TArchiver::GetArchiveType(std::u16string_view fileName)
{
    const std::u16string extension = TAsciiCase::Upper(Extension(fileName));
    for (const TExtension& known : kExtensions) {
        if (known.Extension == extension)
            return known.Type;
    }
    return TArchieveType::NONE;
}

std::shared_ptr<IArchiveFile> TArchiver::GetArchiveFile(TArchieveType type) const
{
    switch (type) {
    case TArchieveType::LZH:
        return CreateUnLha();
    case TArchieveType::ZIP:
        return CreateUnZip();
    case TArchieveType::CAB:
        return CreateCab();
    case TArchieveType::TAR:
        return CreateTar();
    case TArchieveType::NONE:
        break;
    }
    return nullptr;
}

std::shared_ptr<IArchiveFile> TArchiver::GetArchiveFile(std::u16string_view fileName) const
{
    return GetArchiveFile(GetArchiveType(fileName));
}

std::shared_ptr<IArchiveFile> TArchiver::CreateUnLha() const
{
    return std::make_shared<TUnLha>(*m_libraries);
}

std::shared_ptr<IArchiveFile> TArchiver::CreateUnZip() const
{
    return std::make_shared<TUnZip>(*m_libraries);
}

std::shared_ptr<IArchiveFile> TArchiver::CreateCab() const
{
    return std::make_shared<TCab>(*m_libraries);
}

std::shared_ptr<IArchiveFile> TArchiver::CreateTar() const
{
    return std::make_shared<TTar>(*m_libraries);
}

// An empty result has two meanings: the library could be loaded, or the type has no archiver at
// all. The library loaded for the test belongs to a temporary object and is released with it.
std::u16string TArchiver::HasArchiveDll(TArchieveType type) const
{
    const std::shared_ptr<IArchiveFile> file = GetArchiveFile(type);
    return file && !file->LoadDll() ? file->GetDllName() : std::u16string();
}

// The message is written on failure and not cleared on success, so it describes this call only
// when the result is false.
bool TArchiver::Melt(const std::u16string& fileName, const std::u16string& folder)
{
    const std::shared_ptr<IArchiveFile> file = GetArchiveFile(fileName);
    if (!file) {
        m_message = u"拡張子から圧縮形式を判別できませんでした。";
        return false;
    }
    // Loading here turns a missing library into a message; the archiver's own Melt would raise an
    // exception for it through CheckDll.
    if (!file->LoadDll()) {
        m_message = file->GetDllName() + u"が見つかりません。";
        return false;
    }
    if (file->Melt(m_handle, fileName, folder))
        return true;
    // a failure without a reason would leave the user with an empty message
    m_message = u"書庫ファイル「" + fileName + u"」を展開できませんでした。";
    // The output stays empty when the library has no command entry point or wrote nothing, and
    // then the general sentence stands alone.
    if (const std::u16string output = file->GetOutput(); !output.empty())
        m_message += u"\n" + output;
    return false;
}
