/*
 * Extracts one uuencoded file from a run of lines. WriteLine narrows its text for WriteRawLine,
 * where m_state moves forward only, so lines must arrive in their original order.
 */
#include "mail/Tsaveattachedfileuu.h"

#include "common/Base64.h"
#include "common/TutilityConversion.h"

void TSaveAttachedFileUu::WriteLine(std::u16string_view line)
{
    if (Stream() != nullptr && !line.empty())
        WriteRawLine(TUtility::UniToRaw(line));
}

void TSaveAttachedFileUu::WriteRawLine(std::string_view line)
{
    if (Stream() == nullptr || line.empty())
        return;
    switch (m_state) {
    case usBeforeBegin:
        if (line.starts_with("begin "))
            m_state = usInBlock;
        break;
    case usInBlock:
        // Only the exact line "end" closes the block; every other line in it goes to the decoder.
        if (line == "end")
            m_state = usAfterEnd;
        else
            TUUEncode::Decode(*Stream(), line);
        break;
    case usAfterEnd:
        break;
    }
}

void TSaveAttachedFileUu::Finish() { }
