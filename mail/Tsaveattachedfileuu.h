#pragma once

#include "mail/Tsaveattachedfile.h"

#include <cstdint>

// Decodes the uuencoded block between its "begin " line and its "end" line; other lines, a second block
// included, are passed over.
class TSaveAttachedFileUu : public TSaveAttachedFile
{
public:
    using TSaveAttachedFile::TSaveAttachedFile;

    // each UTF-16 unit narrowed to one byte
    void WriteLine(std::u16string_view line) override;
    void WriteRawLine(std::string_view line) override;
    void Finish() override;

private:
    enum TState : std::int32_t
    {
        usBeforeBegin,
        usInBlock,
        usAfterEnd
    };
    TState m_state = usBeforeBegin;
};
