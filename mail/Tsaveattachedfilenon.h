#pragma once

#include "mail/Tsaveattachedfile.h"

// Copies the lines as they are, each followed by CR LF.
class TSaveAttachedFileNon : public TSaveAttachedFile
{
public:
    using TSaveAttachedFile::TSaveAttachedFile;

    // converted to the ANSI code page
    void WriteLine(std::u16string_view line) override;
    void WriteRawLine(std::string_view line) override;
    void Finish() override;
};
