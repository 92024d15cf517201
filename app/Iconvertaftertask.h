#pragma once

#include "app/ConvertedFiles.h"
#include "common/DateTime.h"

#include <string>

// What a conversion run hands to its end-of-run handling.
struct TConvertAfterTaskArgs
{
    // the files of the mails converted in this run, in the order converted
    TConvertedFiles ConvertedFiles;
    // the newest mail date the run read
    TDateTime NewestDate = 0;
};

// What happens to the converted mail files after a run.
class IConvertAfterTask
{
public:
    virtual ~IConvertAfterTask() = default;
    // true when every file was handled
    virtual bool Execute(const TConvertAfterTaskArgs& args) = 0;
    // one line that says what the handling does
    virtual std::u16string GetDescription() const = 0;
    // the failure report of the last Execute; empty after one without failures
    virtual std::u16string GetErrorText() const = 0;
    virtual bool operator==(const IConvertAfterTask& other) const = 0;
};
