/*
 * Writes an attachment's lines out undecoded. WriteLine converts its text and leaves the writing
 * to WriteRawLine, which adds the line end; nothing is held back for Finish.
 */
#include "mail/Tsaveattachedfilenon.h"

#include "common/TutilityConversion.h"
#include "platform/stream/Tstream.h"

void TSaveAttachedFileNon::WriteLine(std::u16string_view line)
{
    if (Stream() != nullptr && !line.empty())
        WriteRawLine(TUtility::UnicodeToAnsi(line, 0));
}

void TSaveAttachedFileNon::WriteRawLine(std::string_view line)
{
    if (Stream() == nullptr || line.empty())
        return;
    std::string bytes(line);
    bytes += "\r\n";
    Stream()->Write(bytes.data(), bytes.size());
}

void TSaveAttachedFileNon::Finish() { }
