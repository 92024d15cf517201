/*
 * Turns Base64 lines into bytes on the attachment's stream. WriteLine narrows its text and passes
 * it to WriteRawLine, where the decoding happens.
 */
#include "mail/Tsaveattachedfilebase64.h"

#include "common/Base64.h"
#include "common/TutilityConversion.h"

void TSaveAttachedFileBase64::WriteLine(std::u16string_view line)
{
    if (Stream() != nullptr && !line.empty())
        WriteRawLine(TUtility::UniToRaw(line));
}

void TSaveAttachedFileBase64::WriteRawLine(std::string_view line)
{
    if (Stream() != nullptr && !line.empty())
        TBase64::Decode(*Stream(), line);
}

void TSaveAttachedFileBase64::Finish() { }
