#pragma once

#include "sources/Tbasicmailparser.h"
#include "sources/dbx/Tdbxmail.h"

#include <memory>
#include <string>
#include <vector>

class TDbxBoundedFile;
class TStream;

namespace TOeDbx {
class DbxFileHeader;
class DbxTree;
} // namespace TOeDbx

// The mails of one Outlook Express 5/6 folder file (DBX). The file is opened on the first GetCount and
// stays open, locked against other programs, until the source is destroyed. Each message becomes a
// TDBXMail that also carries the times Outlook Express recorded for it. Errors are DbxException: a file
// that is no DBX file and the file's header and tree fail GetCount, one damaged message fails only its own
// CreateMail, with the file and the message's position around the reader's own text. The bytes read from the file
// are bounded by a small multiple of its size (TDbxBoundedFile), whatever its objects refer to.
class TDBXParser : public TBasicMailParser
{
public:
    // Nothing is opened yet.
    explicit TDBXParser(std::u16string path);
    // Reads the bytes of a stream that is open already; the path is only given back.
    TDBXParser(std::u16string path, std::unique_ptr<TStream> file);
    ~TDBXParser() override;

    // Opens the file and reads its header and message tree on the first call. When that fails the call
    // raises, and the next call tries again.
    int GetCount() override;
    std::unique_ptr<TBasicMail> CreateMail(int index, const std::u16string& attachmentFolder) override;
    std::u16string GetSourcePath() const override;
    std::vector<std::string> GetMail(int index) override;
    // The message is read here, in sequence; the maker parses it.
    bool CanPrepareMails() const override { return true; }
    TMailMaker PrepareMail(int index, const std::u16string& attachmentFolder) override;
    // The lines of one message, and its recorded times added to the pseudo headers where the map has no
    // such name yet. A message without text of its own gives no lines. GetCount must have been called.
    virtual std::vector<std::string> ReadMessage(int index, TDbxPseudoHeaders& pseudoHeaders);

private:
    std::unique_ptr<TOeDbx::DbxFileHeader> m_header;
    std::unique_ptr<TOeDbx::DbxTree> m_tree;
    int m_messageCount = 0;
    std::u16string m_sourcePath;
    std::unique_ptr<TStream> m_file;
    // every read of the file goes through it
    std::unique_ptr<TDbxBoundedFile> m_bounded;
};
