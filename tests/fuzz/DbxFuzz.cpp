// Reads the input bytes as a DBX file: through the DBX source, which counts the messages and makes each
// into a mail, and through the readers themselves, walking every field of every message-info record the
// tree names. A damaged file may raise DbxException, nothing else.
#include "platform/stream/MemoryStream.h"
#include "sources/dbx/DbxFileTime.h"
#include "sources/dbx/Dbxexception.h"
#include "sources/dbx/Dbxfileheader.h"
#include "sources/dbx/Dbxmessageinfo.h"
#include "sources/dbx/Dbxtree.h"
#include "sources/dbx/Tdbxparser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {
// enough to reach every kind of record; a file can name far more messages than a run needs to try
constexpr int kMaxMessages = 200;

void ReadMails(const std::string& bytes)
{
    TDBXParser parser(u"fuzz.dbx", std::make_unique<TMemoryStream>(bytes));
    int count = 0;
    try {
        count = parser.GetCount();
    } catch (const TOeDbx::DbxException&) {
        return;
    }
    for (int i = 0; i < count && i < kMaxMessages; ++i) {
        try {
            const std::unique_ptr<TBasicMail> mail = parser.CreateMail(i, u"");
            (void)mail->GetHeaders();
            (void)mail->GetBody();
        } catch (const TOeDbx::DbxException&) {
        }
    }
}

void WalkRecord(TMemoryStream& file, std::uint32_t offset)
{
    const TOeDbx::DbxMessageInfo info(file, offset);
    for (int field = 0; field < TOeDbx::DbxIndexedInfo::kFieldCount; ++field) {
        (void)info.GetFieldTitle(field);
        (void)info.GetFieldKind(field);
        (void)info.GetValueAsInteger(field);
        if (const auto value = info.GetValue(field)) {
            if (const auto fileTime = TOeDbx::FileTimeAt(*value))
                (void)TOeDbx::FileTimeToText(*fileTime);
        }
    }
}

void WalkRecords(const std::string& bytes)
{
    TMemoryStream file(bytes);
    try {
        const TOeDbx::DbxFileHeader header(file);
        const TOeDbx::DbxTree tree(file, header.GetTreeRootOffset(), header.GetMessageCount());
        for (int i = 0; i < tree.GetCount() && i < kMaxMessages; ++i) {
            try {
                WalkRecord(file, tree.GetValue(i));
            } catch (const TOeDbx::DbxException&) {
            }
        }
    } catch (const TOeDbx::DbxException&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadMails(bytes);
    WalkRecords(bytes);
    return 0;
}
