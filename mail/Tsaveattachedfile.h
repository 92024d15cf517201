#pragma once

#include <memory>
#include <string>
#include <string_view>

class TFileStream;
class TStream;

// Stores one attachment in a new file of the attachment folder, under a name that is free there. The
// file is created by the constructor; when no file can be created the writer has none and does nothing.
class TSaveAttachedFile
{
public:
    TSaveAttachedFile(const std::u16string& fileName, const std::u16string& folder);
    virtual ~TSaveAttachedFile();
    TSaveAttachedFile(const TSaveAttachedFile&) = delete;
    TSaveAttachedFile& operator=(const TSaveAttachedFile&) = delete;

    // The full path of the file written; empty when there is none.
    std::u16string GetFileName() const;
    // Empty lines are never written.
    virtual void WriteLine(std::u16string_view line) = 0;
    virtual void WriteRawLine(std::string_view line) = 0;
    virtual void Finish() = 0;

protected:
    // null when no file could be created
    TStream* Stream() const;

private:
    std::unique_ptr<TFileStream> m_stream;
};

// A new file for the attachment in the folder (created when missing): the name made fit for the file
// system, numbered "name(2).ext" up to "(9999)" where it is taken. Null when no file can be created.
std::unique_ptr<TFileStream> CreateAttachedFileStream(const std::u16string& fileName, const std::u16string& folder);
