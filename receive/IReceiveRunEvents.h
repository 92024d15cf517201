#pragma once

#include <string>

// What a receive run shows and asks while it runs. The run calls these on its own thread, one after
// the other, and waits for each: a window hands each call to its GUI thread and waits for it there, so
// the lines keep their order and a question holds the run until it is answered.
class IReceiveRunEvents
{
public:
    virtual ~IReceiveRunEvents() = default;
    // a status line (the summary and the receive log) or a detail line (the receive log only)
    virtual void AddLog(const std::u16string& text, bool detail) = 0;
    // the caption over the progress bars
    virtual void SetStatusCaption(const std::u16string& caption) = 0;
    virtual void StepAccountProgress() = 0;
    virtual void SetMailProgressMaximum(int maximum) = 0;
    virtual void SetMailProgressPosition(int position) = 0;
    // every failed attempt; a silent window shows nothing
    virtual void ShowWarning(const std::u16string& text) = 0;
    // a Yes/No question, asked only when the run is not silent; true for Yes
    virtual bool Confirm(const std::u16string& question) = 0;
    // a mail written into a receive folder
    virtual void MailSaved(const std::u16string& path, const std::u16string& uidl) = 0;
};
