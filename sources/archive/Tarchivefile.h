#pragma once

#include "sources/archive/Iarchivefile.h"

#include <memory>
#include <string>

class IArchiverLibraries;
class TArchiverLibrary;

// An archiver library bound by name: its command entry point is named by the prefix, its other entry
// points by the prefix followed by their names. The subclasses give the library, the prefix and the form
// of the unpack command.
class TArchiveFile : public IArchiveFile
{
public:
    explicit TArchiveFile(const IArchiverLibraries& libraries);
    ~TArchiveFile() override;
    TArchiveFile(const TArchiveFile&) = delete;
    TArchiveFile& operator=(const TArchiveFile&) = delete;

    bool LoadDll() override;
    void CheckDll() override;
    std::u16string GetOutput() const override { return m_output; }
    int GetVersion() override;
    bool CheckArchive(const std::u16string& archiveFile) override;
    bool Melt(std::uintptr_t window, const std::u16string& archiveFile, const std::u16string& folder) override;
    std::u16string GetDllName() const override { return m_dllName; }

    // A path as a word of the command: "./" before a name that begins with "-" or "@", so that it is not
    // taken for a switch or a response file; in double quotes, each inner one doubled, when it holds a
    // blank or begins with a double quote, and is not in double quotes already.
    static std::u16string ToCommandStringFromFile(const std::u16string& fileName);

protected:
    void Init(std::u16string dllName, std::u16string prefix);
    // the unpack command for the archive and the folder, both already command words
    virtual std::u16string GetMeltCommand(const std::u16string& archive, const std::u16string& folder) const = 0;

private:
    const IArchiverLibraries& m_libraries;
    std::unique_ptr<TArchiverLibrary> m_dll;
    std::u16string m_dllName;
    std::u16string m_prefix;
    std::u16string m_output;
};
