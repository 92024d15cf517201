#pragma once

#include "common/DateTime.h"
#include "mail/Tbasicmail.h"
#include "orderdb/StoredRecord.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TLoadMailCondition;

// What converting one mail comes to before anything of it reaches the run: made from the mail and the
// mail-selection condition alone, so that it can be made on any thread.
struct TPreparedMail
{
    // the warnings the mail had for the user while it was parsed on another thread, shown when it is converted
    std::vector<std::u16string> warnings;
    // the date the date test read, which counts for the run's newest date
    std::optional<TDateTime> date;
    // raised when the mail is converted, after its date has counted
    std::exception_ptr failure;
    // the rows of the mail's record; none for a mail that is passed over
    std::optional<TStoredRecord> record;
    // the file of a mail with a record
    std::u16string fileName;
};

// The mail tested against the condition (none: every mail passes), recognised by its subject and parsed
// into the rows of its record for a store of that layout. A mail
// of a known subject that yields no record fails, so that no order mail is passed over unseen.
TPreparedMail PrepareMail(std::unique_ptr<TBasicMail> mail, const TLoadMailCondition* condition,
                          const TCsvLayout& layout);
