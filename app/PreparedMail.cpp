#include "app/PreparedMail.h"

#include "app/Tcsvconverter.h"
#include "app/Tloadmailcondition.h"
#include "base/Exception.h"
#include "common/TmailutilsHeaders.h"
#include "mail/MailHeaders.h"
#include "mail/Tmail.h"
#include "order/Tordertype.h"
#include "order/Ttirovacancelparser.h"
#include "order/Ttirovaorderparser.h"
#include "receive/Tfilterruleitem.h"
#include "system/FileNameText.h"

namespace {
// A mail of a known subject that yields no record is named in the run log, so that the shop can look
// at it, instead of being passed over as if it were no order mail.
[[noreturn]] void RaiseNoRecord(std::u16string_view kind, const TBasicMail& mail, const std::u16string& subject)
{
    std::u16string message = std::u16string(kind) + u"の内容を読み取れなかったため、変換しませんでした。";
    if (const std::u16string file = mail.GetFileName(); !file.empty())
        message += u" ファイル: " + FileNameForDisplay(file);
    message += u" 件名: " + subject;
    throw Exception(message);
}

// Every date that reads counts for the newest date, whether the mail then matches and whatever its
// subject; a date that does not read, or a condition that cannot be tested, passes the mail over.
bool CheckDate(const TLoadMailCondition& condition, const THeaderMap& headers, TPreparedMail& prepared)
{
    try {
        const TDateTime date = TMailUtils::ConvertDateTime_RFC2822(JoinStrings(HeaderValues(headers, u"DATE:"), u" "));
        prepared.date = date;
        return condition.IsMatch(date);
    } catch (const Exception&) {
        return false;
    }
}

bool CheckLoadCondition(const TLoadMailCondition& condition, const TBasicMail& mail, const THeaderMap& headers,
                        TPreparedMail& prepared)
{
    if (condition.GetIsCheckDate() && !CheckDate(condition, headers, prepared))
        return false;
    const std::vector<TFilterRuleItem>& rules = condition.GetFilterRules();
    if (rules.empty())
        return true;
    const auto* mimeMail = dynamic_cast<const TMail*>(&mail);
    return mimeMail == nullptr || MatchFilterRules(rules, *mimeMail);
}
} // namespace

TPreparedMail PrepareMail(std::unique_ptr<TBasicMail> mail, const TLoadMailCondition* condition,
                          const TCsvLayout& layout)
{
    TPreparedMail prepared;
    try {
        const THeaderMap& headers = mail->HeaderMap();
        if (condition && !CheckLoadCondition(*condition, *mail, headers, prepared))
            return prepared;

        const std::u16string subject = JoinStrings(HeaderValues(headers, u"SUBJECT:"), u"");
        switch (TOrderTypeUtils::GetOrderType(subject)) {
        case TOrderType::mtTirova:
            if (const auto order = TTirovaOrderParser::Parse(*mail))
                prepared.record = TStoredRecord::Order(*order, layout);
            else
                RaiseNoRecord(u"注文確認メール", *mail, subject);
            break;
        case TOrderType::mtTirovaMobile:
            if (const auto mobileOrder = TTirovaOrderParser::ParseMobile(*mail))
                prepared.record = TStoredRecord::MobileOrder(*mobileOrder);
            else
                RaiseNoRecord(u"携帯注文メール", *mail, subject);
            break;
        case TOrderType::mtTirovaCancel:
            if (const auto cancel = TTirovaCancelParser::Parse(*mail))
                prepared.record = TStoredRecord::Cancel(*cancel);
            else
                RaiseNoRecord(u"キャンセルメール", *mail, subject);
            break;
        default:
            return prepared;
        }
        prepared.fileName = mail->GetFileName();
    } catch (...) {
        prepared.failure = std::current_exception();
    }
    return prepared;
}
