/*
 * Gives the fields of a message-info record their titles and kinds out of one fixed table. Both
 * overrides use the same range-checked look-up.
 */
#include "sources/dbx/Dbxmessageinfo.h"

#include "sources/dbx/Dbxexception.h"

#include <array>
#include <cstddef>

namespace TOeDbx {
namespace {
struct TFieldInfo
{
    const char* title;
    DbxFieldKind kind;
};

// The row number is the field number, so a row can be neither moved nor dropped: row 4 has to stay
// the message address and row 18 the received time. A missing row would still compile, but would
// leave a null title at the end, from which no std::string can be built.
constexpr std::array<TFieldInfo, DbxIndexedInfo::kFieldCount> kFields{{
    {"message index", dfkInteger},
    {"flags", dfkInteger},
    {"time message created/send", dfkFileTime},
    {"body lines", dfkInteger},
    {"message address", dfkInteger},
    {"original subject", dfkText},
    {"time message saved", dfkFileTime},
    {"message id", dfkText},
    {"subject", dfkText},
    {"sender eMail address and name", dfkText},
    {"answered to message id", dfkText},
    {"server/newsgroup/message number", dfkText},
    {"server", dfkText},
    {"sender name", dfkText},
    {"sender eMail address", dfkText},
    {"id 0f", dfkNone},
    {"message priority", dfkInteger},
    {"message text length", dfkInteger},
    {"time message created/received", dfkFileTime},
    {"receiver name", dfkText},
    {"receiver eMail address", dfkText},
    {"id 15", dfkNone},
    {"id 16", dfkInteger},
    {"id 17", dfkNone},
    {"id 18", dfkInteger},
    {"id 19", dfkInteger},
    {"OE account name", dfkText},
    {"OE account registry key", dfkText},
    {"message text structure", dfkStructure},
    {"id 1d", dfkNone},
    {"id 1e", dfkNone},
    {"id 1f", dfkNone},
}};

// The range is checked before the cast, which would turn a negative number into a huge index.
const TFieldInfo& FieldInfo(int field)
{
    if (field < 0 || field >= DbxIndexedInfo::kFieldCount)
        throw DbxException("Wrong index !");
    return kFields[static_cast<std::size_t>(field)];
}
} // namespace

std::string DbxMessageInfo::GetFieldTitle(int field) const
{
    return FieldInfo(field).title;
}

DbxFieldKind DbxMessageInfo::GetFieldKind(int field) const
{
    return FieldInfo(field).kind;
}
} // namespace TOeDbx
