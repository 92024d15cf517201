#pragma once

#include "mail/Tsaveattachedfile.h"

// Decodes each line it is given from Base64 on its own and appends the bytes.
class TSaveAttachedFileBase64 : public TSaveAttachedFile
{
public:
    using TSaveAttachedFile::TSaveAttachedFile;

    // each UTF-16 unit narrowed to one byte
    void WriteLine(std::u16string_view line) override;
    void WriteRawLine(std::string_view line) override;
    void Finish() override;
};
