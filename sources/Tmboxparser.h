#pragma once

#include "platform/archive/InstalledArchivers.h"
#include "sources/Tbasicmailparser.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ITempDirectory;
class TStream;
namespace TFileUtility {
class TBigFileReader;
}

// The mails of a Unix mbox file, each begun by an envelope line "From " that is not part of it. The source
// may also be an archive (by its extension) or a folder: their files that begin with "From " are read one
// after another as one stream, an archive's from a temporary folder that lives as long as the source. The
// source is indexed in one pass on the first GetCount, keeping only where each mail starts and how long it
// is; a mail's bytes are read again when it is asked for.
class TMBOXParser : public TBasicMailParser
{
public:
    explicit TMBOXParser(std::u16string sourcePath, const IArchiverLibraries& libraries = InstalledArchiverLibraries());
    ~TMBOXParser() override;

    // A missing or empty source gives no mails. An archive that cannot be unpacked or holds no mbox file,
    // a file that is no mbox file (no line begins with "From ") and a file that cannot be opened or read
    // raise, and every later call raises the same without trying again. A file of an archive or folder
    // that cannot be read is one mail whose CreateMail raises its error. A run's cancel stops the unpacking
    // of an archive with ERunCancelled.
    int GetCount() override;
    // a TMail without a file name: an mbox file is never moved or deleted after a run
    std::unique_ptr<TBasicMail> CreateMail(int index, const std::u16string& attachmentFolder) override;
    std::u16string GetSourcePath() const override;
    // Empty for an index outside the index; raises when the mail cannot be read whole.
    std::vector<std::string> GetMail(int index) override;
    // The bytes of a mail are read here, in sequence; the maker cuts them into lines and parses them.
    bool CanPrepareMails() const override { return true; }
    TMailMaker PrepareMail(int index, const std::u16string& attachmentFolder) override;
    // Indexes the stream and keeps it for reading the mails, in place of any earlier one.
    virtual void Parse(std::unique_ptr<TStream> stream);

protected:
    // Whether a mail goes into the index, from its envelope line followed by the lines of its header
    // block (CR bytes removed, up to the first empty line); true for every mail.
    virtual bool IsValidMail(const std::vector<std::string>& lines);

private:
    struct TEntry
    {
        std::int64_t Start; // -1: a file that could not be read
        std::int64_t Length; // for such a file the index of its message
    };

    // the bytes of the mail, none for an index outside the index; raises as GetMail does
    std::string MailBytes(int index);
    // the mail's entry, none for an index outside the index; raises for a mail that cannot be read
    const TEntry* MailEntry(int index) const;
    // reads the mails from first on, as many as fit into one stretch, at least the first
    void ReadStretch(std::size_t first);
    void ParseFile(const std::filesystem::path& path);
    // the number of files taken, those that cannot be read included
    std::size_t ParseFiles(const std::u16string& folder);
    void ParseArchive();
    void Add(std::int64_t start, std::int64_t length);

    std::u16string m_sourcePath;
    const IArchiverLibraries& m_libraries;
    bool m_parsed = false;
    bool m_sawEnvelope = false;
    std::exception_ptr m_failure;
    std::deque<TEntry> m_index; // grows without copying what it holds
    std::vector<std::u16string> m_failures;
    std::unique_ptr<TFileUtility::TBigFileReader> m_reader;
    std::shared_ptr<ITempDirectory> m_unpacked;
    // the stretch of the stream last read for the mails made ahead, and where it starts
    std::shared_ptr<const std::string> m_stretch;
    std::int64_t m_stretchStart = 0;
};
