#include "app/Tcsvconverter.h"

#include "common/Exception.h"
#include "common/TmailutilsHeaders.h"
#include "common/TutilityText.h"
#include "common/Ttempfile.h"
#include "mail/MailHeaders.h"
#include "mail/Tmail.h"
#include "order/Tordertype.h"
#include "order/Ttirovacancelparser.h"
#include "order/Ttirovaorderparser.h"
#include "orderdb/Tcsvsavefile.h"
#include "orderdb/Ttirovaordersqlite.h"
#include "receive/Tfilterruleitem.h"
#include "sources/Tbasicmailparser.h"
#include "system/FileNameText.h"

#include <utility>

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
} // namespace

std::u16string JoinStrings(const std::vector<std::u16string>& strings, std::u16string_view separator)
{
    return TUtility::Join(strings, separator);
}

TCSVConverter::TCSVConverter(std::unique_ptr<TBasicMailParser> source, std::u16string attachmentFolder)
    : m_attachmentFolder(std::move(attachmentFolder))
    , m_source(std::move(source))
{
}

TCSVConverter::~TCSVConverter()
{
    m_source.reset();
    m_afterTask.reset();
    m_convertedFiles.clear();
    // the database is closed before its file is deleted
    m_orderDatabase.reset();
    m_databaseFile.reset();
    m_condition.reset();
}

void TCSVConverter::SetLoadCondition(const TLoadMailCondition& condition)
{
    m_condition = std::make_unique<TLoadMailCondition>(condition);
}

void TCSVConverter::SetAfterTask(std::unique_ptr<IConvertAfterTask> afterTask)
{
    m_afterTask = std::move(afterTask);
}

void TCSVConverter::SetItemChoices(const std::vector<std::u16string>& itemChoices)
{
    m_itemChoices = itemChoices;
}

void TCSVConverter::SetFieldOptions(const TFieldOptions& fieldOptions, const TDeliveryDateTypes& deliveryDateTypes)
{
    m_fieldOptions = fieldOptions;
    m_deliveryDateTypes = deliveryDateTypes;
}

int TCSVConverter::GetCount()
{
    return m_source->GetCount();
}

void TCSVConverter::Start()
{
    m_index = 0;
    // a new database: the files of mails stored in an earlier one no longer stand for anything in it
    m_orderDatabase.reset();
    m_convertedFiles.clear();
    m_finished = false;
    m_csvFailed = false;
    m_databaseFile = TUtility::CreateTempFile();
    m_orderDatabase = std::make_unique<TTirovaOrderSQLite>(m_databaseFile->GetFileName(), m_itemChoices,
                                                           m_deliveryDateTypes, m_fieldOptions);
}

bool TCSVConverter::IsEof()
{
    return m_index >= GetCount();
}

void TCSVConverter::ConvertNext()
{
    const std::unique_ptr<TBasicMail> mail = m_source->CreateMail(m_index, m_attachmentFolder);
    const THeaderMap headers = mail->GetHeaders();
    if (m_condition && !CheckLoadCondition(*m_condition, *mail, headers))
        return;

    const std::u16string subject = JoinStrings(HeaderValues(headers, u"SUBJECT:"), u"");
    switch (TOrderTypeUtils::GetOrderType(subject)) {
    case TOrderType::mtTirova:
        if (!ConvertOrder(*mail))
            RaiseNoRecord(u"注文確認メール", *mail, subject);
        break;
    case TOrderType::mtTirovaMobile:
        if (!ConvertMobileOrder(*mail))
            RaiseNoRecord(u"携帯注文メール", *mail, subject);
        break;
    case TOrderType::mtTirovaCancel:
        if (!ConvertCancel(*mail))
            RaiseNoRecord(u"キャンセルメール", *mail, subject);
        break;
    default:
        return;
    }
    if (std::u16string path = mail->GetFileName(); !path.empty())
        m_convertedFiles.push_back(std::move(path));
}

void TCSVConverter::Next()
{
    ++m_index;
}

void TCSVConverter::Finish()
{
    Database().MergeMobileEmailAddresses();
    m_finished = true;
}

void TCSVConverter::SaveOrderCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    SaveCsv([&](TTirovaOrderSQLite& database) { database.SaveOrderCsv(path, codePage, isNew); });
}

void TCSVConverter::SaveItemCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    SaveCsv([&](TTirovaOrderSQLite& database) { database.SaveItemCsv(path, codePage, isNew); });
}

void TCSVConverter::SaveCancelCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    SaveCsv([&](TTirovaOrderSQLite& database) { database.SaveCancelCsv(path, codePage, isNew); });
}

std::vector<std::u16string> TCSVConverter::SaveCsvFiles(const std::vector<TCsvOutput>& outputs)
{
    std::vector<std::u16string> failures;
    std::vector<std::unique_ptr<TCsvSaveFile>> staged;
    for (const TCsvOutput& output : outputs) {
        try {
            staged.push_back(StageCsv(output));
            TTirovaOrderSQLite::FlushCsv(*staged.back());
        } catch (const Exception& e) {
            failures.push_back(e.Message());
        }
    }
    if (!failures.empty()) {
        m_csvFailed = true;
        if (outputs.size() > 1)
            failures.push_back(u"CSVファイルを書き込めなかったため、どのCSVファイルも変更していません。");
        return failures;
    }
    for (const std::unique_ptr<TCsvSaveFile>& file : staged) {
        try {
            TTirovaOrderSQLite::CommitCsv(*file);
        } catch (const Exception& e) {
            m_csvFailed = true;
            failures.push_back(e.Message());
        }
    }
    return failures;
}

std::unique_ptr<TCsvSaveFile> TCSVConverter::StageCsv(const TCsvOutput& output)
{
    switch (output.kind) {
    case TCsvOutput::TKind::ckOrder:
        return Database().StageOrderCsv(output.path, output.codePage, output.isNew);
    case TCsvOutput::TKind::ckItem:
        return Database().StageItemCsv(output.path, output.codePage, output.isNew);
    case TCsvOutput::TKind::ckCancel:
        break;
    }
    return Database().StageCancelCsv(output.path, output.codePage, output.isNew);
}

std::u16string TCSVConverter::ExecuteAfterTask()
{
    if (!m_afterTask)
        return {};
    if (!m_finished)
        return u"変換処理が終わっていないため、変換したファイルの終了処理を行いませんでした。";
    if (m_csvFailed)
        return u"CSVファイルを保存できなかったため、変換したファイルの終了処理を行いませんでした。";
    if (m_afterTask->Execute({m_convertedFiles, m_newestDate}))
        return {};
    return m_afterTask->GetErrorText();
}

bool TCSVConverter::CheckLoadCondition(const TLoadMailCondition& condition, const TBasicMail& mail,
                                       const THeaderMap& headers)
{
    if (condition.GetIsCheckDate() && !CheckDate(condition, headers))
        return false;
    const std::vector<TFilterRuleItem>& rules = condition.GetFilterRules();
    if (rules.empty())
        return true;
    const auto* mimeMail = dynamic_cast<const TMail*>(&mail);
    return mimeMail == nullptr || MatchFilterRules(rules, *mimeMail);
}

// Every date that reads counts for the newest date, whether the mail then matches and whatever its
// subject; a date that does not read, or a condition that cannot be tested, passes the mail over.
bool TCSVConverter::CheckDate(const TLoadMailCondition& condition, const THeaderMap& headers)
{
    try {
        const TDateTime date = TMailUtils::ConvertDateTime_RFC2822(JoinStrings(HeaderValues(headers, u"DATE:"), u" "));
        if (date > m_newestDate)
            m_newestDate = date;
        return condition.IsMatch(date);
    } catch (const Exception&) {
        return false;
    }
}

bool TCSVConverter::ConvertOrder(const TBasicMail& mail)
{
    return Store(TTirovaOrderParser::Parse(mail), &TTirovaOrderSQLite::AddOrder);
}

bool TCSVConverter::ConvertMobileOrder(const TBasicMail& mail)
{
    return Store(TTirovaOrderParser::ParseMobile(mail), &TTirovaOrderSQLite::AddMobileOrder);
}

bool TCSVConverter::ConvertCancel(const TBasicMail& mail)
{
    return Store(TTirovaCancelParser::Parse(mail), &TTirovaOrderSQLite::AddCancel);
}

// false when the parser gave no record
template <typename TRecord>
bool TCSVConverter::Store(const std::unique_ptr<TRecord>& record, void (TTirovaOrderSQLite::*add)(const TRecord&))
{
    if (!record)
        return false;
    (Database().*add)(*record);
    return true;
}

TTirovaOrderSQLite& TCSVConverter::Database() const
{
    if (!m_orderDatabase)
        throw Exception(u"変換処理が開始されていません。");
    return *m_orderDatabase;
}

template <typename TSave> void TCSVConverter::SaveCsv(TSave save)
{
    try {
        save(Database());
    } catch (...) {
        m_csvFailed = true;
        throw;
    }
}
