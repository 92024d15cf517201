#pragma once

#include "sources/dbx/Dbxindexedinfo.h"

namespace TOeDbx {
// The message-info record of one message: an indexed record whose fields have the titles and kinds
// of Outlook Express. Field 4 is the offset of the first block of the message text; fields 2 and 18
// are the times the message was sent and received.
class DbxMessageInfo : public DbxIndexedInfo
{
public:
    static constexpr int kSentTime = 2;
    static constexpr int kMessageAddress = 4;
    static constexpr int kReceivedTime = 18;

    using DbxIndexedInfo::DbxIndexedInfo;

    // A field number outside 0 to 31 raises "Wrong index !".
    std::string GetFieldTitle(int field) const override;
    DbxFieldKind GetFieldKind(int field) const override;
};
} // namespace TOeDbx
