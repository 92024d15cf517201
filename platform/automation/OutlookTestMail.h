#pragma once

#include "platform/automation/ScriptedAutomationObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The pieces of a mail program's object tree that tests and the window renderer build: folders with
// their sub-folders and items, items with recipients and attachments, as Outlook's object model names
// them. The objects read the tree on every call, so a test can change it while it is being read.

// the program name that the failures of these objects report
inline constexpr char16_t kOutlookTestSource[] = u"Microsoft Outlook";

struct TOutlookTestRecipient
{
    std::u16string Name;
    std::u16string Address;
};

struct TOutlookTestAttachment
{
    std::u16string FileName;
    std::string Content; // what "SaveAsFile" writes
};

struct TOutlookTestMail
{
    std::u16string EntryID;
    std::u16string Subject;
    std::u16string Body;
    std::u16string SenderName;
    std::u16string SenderEmailAddress;
    std::u16string ReplyRecipientNames;
    std::u16string To; // display names joined by "; ", as Outlook gives them
    std::u16string CC;
    std::u16string BCC;
    double SentOn = 0; // local dates
    double ReceivedTime = 0;
    std::int32_t Importance = 1;
    std::int32_t Sensitivity = 0;
    std::vector<TOutlookTestRecipient> Recipients;
    std::vector<TOutlookTestRecipient> ReplyRecipients; // the recipients of the item "Reply" makes
    std::vector<TOutlookTestAttachment> Attachments;
};

// Outlook's default item types: 0 marks a folder of mails.
inline constexpr std::int32_t olMailItem = 0;
inline constexpr std::int32_t olAppointmentItem = 1;
inline constexpr std::int32_t olContactItem = 2;

// The automation objects of one mail item: its properties, "Recipients", "Attachments" and "Reply".
std::shared_ptr<TScriptedAutomationObject> NewOutlookTestMailItem(const TOutlookTestMail& mail);
