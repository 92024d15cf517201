/*
 * Holds one program entry as small stored indexes and converts it to and from a comma text. The
 * constructor replaces values out of range, so entries read from text obey the same limits as
 * those built directly. The free functions at the end turn the indexes into show commands and
 * seconds.
 */
#include "app/Tcommandlineprogram.h"

#include "common/CommaText.h"
#include "common/PathInFolder.h"
#include "common/TfileutilsShell.h"
#include "base/Utf.h"
#include "order/OrderNumbers.h"

#include <limits>
#include <vector>

namespace {
// Falls back instead of clamping: a wait number of 10000 becomes 1, not 9999.
int InRange(int value, int low, int high, int otherwise)
{
    return value >= low && value <= high ? value : otherwise;
}
} // namespace

TCommandLineProgram::TCommandLineProgram(std::u16string program, std::u16string args, int cmdShow, int waitType,
                                         int waitTimeNumber, int waitTimeType)
    : m_program(std::move(program))
    , m_args(std::move(args))
    , m_cmdShow(InRange(cmdShow, 0, 2, 0))
    , m_waitType(InRange(waitType, 0, 2, 0))
    , m_waitTimeNumber(InRange(waitTimeNumber, 1, 9999, 1))
    , m_waitTimeType(InRange(waitTimeType, 0, 1, 0))
{
}

int TCommandLineProgram::GetCmdShow() const
{
    return IndexToCmdShow(m_cmdShow);
}

TCommandLineProgram TCommandLineProgram::InFolder(const std::filesystem::path& folder) const
{
    TCommandLineProgram program(*this);
    // A bare name such as "sort" has no folder part and stays as written.
    if (TFileUtils::ToPath(m_program).has_parent_path())
        program.m_program = PathInFolder(folder, m_program);
    return program;
}

std::u16string TCommandLineProgram::ToCommaText() const
{
    const auto decimal = [](int value) { return Utf8ToUtf16(std::to_string(value)); };
    // FromCommaText reads these six items by position, so the order must agree. The text also
    // enters TProjectApproval::Digest, where a changed format would void kept approvals.
    return TCommaText::ToText({m_program, m_args, decimal(m_cmdShow), decimal(m_waitType), decimal(m_waitTimeNumber),
                               decimal(m_waitTimeType)});
}

TCommandLineProgram TCommandLineProgram::FromCommaText(std::u16string_view text)
{
    const std::vector<std::u16string> items = TCommaText::FromText(text);
    // Missing items read as empty and their numbers as 0. The constructor then turns a wait number
    // of 0 into 1.
    const auto item = [&items](std::size_t index) { return index < items.size() ? items[index] : std::u16string(); };
    const auto number = [&item](std::size_t index) { return OrderNumbers::ToInt32Def(item(index), 0); };
    return TCommandLineProgram(item(0), item(1), number(2), number(3), number(4), number(5));
}

int IndexToCmdShow(int index)
{
    switch (index) {
    case 1:
        return SW_SHOWNOACTIVATE;
    case 2:
        return SW_SHOWMINNOACTIVE;
    default:
        return SW_SHOWNORMAL;
    }
}

int WaitTimeToSeconds(int waitType, int waitTime, int waitUnit)
{
    // Type 0 waits until the process ends, type 1 for the given time, and others not at all.
    if (waitType == 0)
        return -1;
    if (waitType != 1)
        return 0;
    switch (waitUnit) {
    case 0:
        return waitTime;
    case 1:
        // Checked before multiplying to avoid overflow. A stored 9999 minutes gives 599940
        // seconds, so the cap matters only to callers passing larger numbers.
        return waitTime > std::numeric_limits<int>::max() / 60 ? std::numeric_limits<int>::max() : waitTime * 60;
    default:
        return 0;
    }
}
