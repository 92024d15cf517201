/*
 * Answers both requests by throwing EOleSysError with the ProgID in its message; the code tells
 * them apart, kMkEUnavailable for a running object and kCoEClassString for a new one.
 */
#include "platform/automation/NoAutomationServer.h"

#include "platform/automation/Eolesyserror.h"

#include <string>

TAutomationVariant TNoAutomationServer::GetActiveObject(std::u16string_view progId)
{
    throw EOleSysError(u"「" + std::u16string(progId) + u"」は実行されていません。", kMkEUnavailable);
}

TAutomationVariant TNoAutomationServer::CreateObject(std::u16string_view progId)
{
    throw EOleSysError(u"オートメーション サーバー「" + std::u16string(progId)
                           + u"」はこのコンピューターにはありません。",
                       kCoEClassString);
}
