/*
 * Creates the file that an attachment is written to and keeps its stream for the derived writers.
 * The constructor hands name and folder to CreateAttachedFileStream, which makes sure the folder
 * exists, cleans the name and tries one candidate after another until CreateNew gives a stream.
 * Derived classes reach that stream through Stream() and have to check it for null, as a failed
 * creation leaves the object without one.
 */
#include "mail/Tsaveattachedfile.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityText.h"
#include "base/Utf.h"
#include "platform/stream/Tfilestream.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
constexpr int kLastNumber = 9999;

// The name can neither leave the folder nor be the folder or its parent: separators are full-width
// already, control characters go.
std::u16string FileSystemName(const std::u16string& fileName)
{
    std::u16string name = TUtility::ConvertFileSystemName(fileName);
    std::erase_if(name, [](char16_t c) { return c < 0x20 || c == 0x7F; });
    return name;
}

bool IsRefusedName(std::u16string_view name)
{
    return name.empty() || name == u"." || name == u"..";
}

std::unique_ptr<TFileStream> CreateNew(const std::u16string& folder, const std::u16string& name)
{
    // A refused name counts as one that could not be created, so the caller goes on to the
    // numbered names: an empty name ends up as "(2)".
    if (IsRefusedName(name))
        return nullptr;
    try {
        return std::make_unique<TFileStream>(TFileUtils::ToPath(folder + name), TFileMode::fmCreateNew);
    } catch (const Exception&) {
        return nullptr;
    }
}
} // namespace

std::unique_ptr<TFileStream> CreateAttachedFileStream(const std::u16string& fileName, const std::u16string& folder)
{
    const std::filesystem::path folderPath = TFileUtils::ToPath(folder);
    std::error_code error;
    if (!std::filesystem::is_directory(folderPath, error)) {
        std::filesystem::create_directories(folderPath, error);
        // Checked again after the creation, so that going on depends on a directory really being
        // there.
        if (error || !std::filesystem::is_directory(folderPath, error))
            return nullptr;
    }
    const std::u16string prefix = folder.ends_with(u'/') ? folder : folder + u'/';
    const std::u16string name = FileSystemName(fileName);
    if (auto stream = CreateNew(prefix, name))
        return stream;

    // The number goes before the last dot only: "a.tar.gz" becomes "a.tar(2).gz", and a name
    // without a dot gets it at the end.
    const std::size_t dot = name.rfind(u'.');
    const std::u16string extension = dot == name.npos ? std::u16string() : name.substr(dot);
    const std::u16string base = name.substr(0, name.size() - extension.size());
    for (int number = 2; number <= kLastNumber; ++number) {
        const std::u16string numbered = base + u'(' + Utf8ToUtf16(std::to_string(number)) + u')' + extension;
        if (auto stream = CreateNew(prefix, numbered))
            return stream;
    }
    return nullptr;
}

TSaveAttachedFile::TSaveAttachedFile(const std::u16string& fileName, const std::u16string& folder)
    : m_stream(CreateAttachedFileStream(fileName, folder))
{
}

// Defined here because the header only forward-declares TFileStream, and unique_ptr needs the
// complete type to delete it.
TSaveAttachedFile::~TSaveAttachedFile() = default;

std::u16string TSaveAttachedFile::GetFileName() const
{
    return m_stream ? TFileUtils::FromPath(m_stream->FileName()) : std::u16string();
}

TStream* TSaveAttachedFile::Stream() const
{
    return m_stream.get();
}
