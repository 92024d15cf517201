#pragma once

#include "common/DateTime.h"

#include <string>
#include <string_view>

class TMemoryStream;

// Writes received mails, byte for byte as they came, as EML files. A file is on the disk, flushed,
// before its name appears, and no file is ever replaced.
class TSaveMail
{
public:
    // Into the folder (made with its parents when missing) as "yyyymmddhhnnss" of the time and the first
    // free number from 0001 to 1000, ".eml"; the path of the file, or "" when all 1000 names are taken and
    // nothing was written. The whole stream is written, wherever its position. File errors raise.
    static std::u16string Save(std::u16string_view dir, TDateTime time, const TMemoryStream& stream);
    // A copy into the folder under a new unique name with the extension ".EML"; file errors raise.
    static void Backup(std::u16string_view dir, const TMemoryStream& msg);
};
