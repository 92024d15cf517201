#pragma once

#include "common/DateTime.h"

#include <string>

// What a conversion run shows and asks while it runs. A worker run calls these on its own thread: the
// window hands each to its GUI thread and waits for it, so they keep their order; StepProgress comes once
// per mail and must cost next to nothing.
class IConversionRunEvents
{
public:
    virtual ~IConversionRunEvents() = default;
    virtual void AddLog(const std::u16string& text) = 0;
    // the range of the progress, its position back at 0
    virtual void SetProgressMaximum(int maximum) = 0;
    virtual void StepProgress() = 0;
    // the newest mail date of the run, for the next "前回の続き"
    virtual void ShowNewestDate(TDateTime date) = 0;
    // the whole run log in the error window
    virtual void ShowErrorLog() = 0;
    // the receive step; true when receiving finished
    virtual bool ReceiveMail() = 0;
    // the stop test before each mail; true when the run is to stop
    virtual bool IsCanceled() = 0;
    // The last mail is converted: from here on nothing stops the run.
    virtual void EndOfMails() { }
    // what the run did, in one line of the log, for the status bar
    virtual void ShowSummary(const std::u16string& text) { static_cast<void>(text); }
};
