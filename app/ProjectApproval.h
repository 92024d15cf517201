#pragma once

#include <string>

class TProject;

// What a project does by itself or starts beside the conversion: its timer at opening, its post-conversion
// programs and the deletion of the converted mails. A project file from elsewhere must not do these
// unasked, so the window shows them and asks once for each file and each set of them (TAppIni keeps the
// answers under the digest).
class TProjectApproval
{
public:
    // the timer starts by itself when the file is opened
    static bool StartsByItself(const TProject& project);
    // a run starts programs or deletes the converted mail files
    static bool RunsMoreThanAConversion(const TProject& project);
    // a digest of the start-up timer, the programs with their arguments and the deletion, so that a file
    // changed in any of them asks again
    static std::u16string Digest(const TProject& project);
    // The question: one line for each thing the project does, the programs as they are started.
    static std::u16string Question(const TProject& project, const std::u16string& fileName);
};
