// The CSV files of the order store and their header rows.
#include "orderdb/Ttirovaordersqlite.h"

#include "orderdb/CsvRowFile.h"
#include "orderdb/StoredCsvText.h"
#include "orderdb/Tcsvsavefile.h"

#include "base/Exception.h"
#include "common/TutilityText.h"
#include "system/FileNameText.h"
#include "system/SystemError.h"
#include "order/OrderCommaText.h"

#include "platform/sqlite/Tsqlitedatabase.h"

#include <array>
#include <filesystem>
#include <string_view>

using namespace OrderItem;

namespace {
constexpr std::u16string_view kLinefeed = u"\n";

std::u16string Numbered(std::u16string_view title, int n)
{
    return std::u16string(title) + OrderCommaText::Number(n);
}

void Append(TStringDynArray& titles, std::initializer_list<std::u16string_view> more)
{
    titles.insert(titles.end(), more.begin(), more.end());
}

// The message, the file and the system's reason when there is one.
[[noreturn]] void RaiseFailure(std::u16string_view message, const TCsvSaveFile& file)
{
    std::u16string text = std::u16string(message) + FileNameForDisplay(file.FileName());
    if (file.LastError() != 0)
        text += u" (" + SystemErrorText(file.LastError()) + u")";
    throw EArgumentException(text);
}

void WriteRow(TCsvSaveFile& file, const TStringDynArray& cells)
{
    if (!file.Write(cells))
        RaiseFailure(u"ファイルの書き込みに失敗しました。", file);
}

void WriteText(TCsvSaveFile& file, std::string_view text)
{
    if (!file.WriteUtf8(text))
        RaiseFailure(u"ファイルの書き込みに失敗しました。", file);
}

// One text of the stored CSV rows of a kind, in the order they were stored.
void WriteStoredTexts(TCsvSaveFile& file, const std::filesystem::path& rows, std::int64_t kind,
                      std::string_view TCsvRowFile::TRow::*text)
{
    TCsvRowFile::TReader reader(rows);
    for (TCsvRowFile::TRow row; reader.Next(row);) {
        if (row.kind == kind)
            WriteText(file, row.*text);
    }
}
} // namespace

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::OpenCsv(const std::u16string& path, TCodePageNumber codePage,
                                                          bool isNew) const
{
    auto file = std::make_unique<TCsvSaveFile>(path, std::u16string(kLinefeed), codePage, TCsvUtility::cqDefault);
    if (!file->Open(isNew))
        RaiseFailure(file->InUse() ? u"ファイルは他の変換処理が使用中です。" : u"ファイルのオープンに失敗しました。",
                     *file);
    return file;
}

void TTirovaOrderSQLite::CommitCsv(TCsvSaveFile& file)
{
    if (!file.Commit())
        RaiseFailure(u"ファイルの書き込みに失敗しました。", file);
}

void TTirovaOrderSQLite::FlushCsv(TCsvSaveFile& file)
{
    if (!file.Flush())
        RaiseFailure(u"ファイルの書き込みに失敗しました。", file);
}

void TTirovaOrderSQLite::SaveOrderCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    CommitCsv(*StageOrderCsv(path, codePage, isNew));
}

void TTirovaOrderSQLite::SaveItemCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    CommitCsv(*StageItemCsv(path, codePage, isNew));
}

void TTirovaOrderSQLite::SaveCancelCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    CommitCsv(*StageCancelCsv(path, codePage, isNew));
}

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::StageOrderCsv(const std::u16string& path, TCodePageNumber codePage,
                                                                bool isNew)
{
    return StageOrderCsvShared(ReadyForReading(), path, codePage, isNew);
}

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::StageOrderCsvShared(TSQLiteDatabase& db, const std::u16string& path,
                                                                      TCodePageNumber codePage, bool isNew) const
{
    std::unique_ptr<TCsvSaveFile> file = OpenCsv(path, codePage, isNew);
    // the header row goes only into a new or empty file
    if (file->IsNewFile())
        WriteRow(*file,
                 MakeOrderCsvHeader(m_layout.itemChoiceNames, m_layout.deliveryDateTypes, m_layout.fieldOptions));
    // each order's text around its e-mail address as it is after the merge: the orders and their texts come
    // in the same order
    TSQLiteUniTable emails = db.GetUniTable(u"SELECT rowid, CustomerEmailAddress FROM orders ORDER BY rowid");
    TCsvRowFile::TReader rows(m_csvRows->Path());
    TCsvRowFile::TRow row;
    std::string text;
    std::u16string email;
    while (rows.Next(row)) {
        if (row.kind != TStoredRecord::kOrderCsvRow)
            continue;
        while (!emails.Eof() && emails.FieldAsInteger(0) < row.orderRowId)
            emails.Next();
        if (!emails.Eof() && emails.FieldAsInteger(0) == row.orderRowId)
            emails.FieldAsString(1, email);
        else
            email.clear();
        text.assign(row.head);
        text += StoredCsvText::EmailCell(email);
        text += row.tail;
        WriteText(*file, text);
    }
    return file;
}

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::StageItemCsv(const std::u16string& path, TCodePageNumber codePage,
                                                               bool isNew)
{
    ReadyForReading();
    return StageItemCsvShared(path, codePage, isNew);
}

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::StageItemCsvShared(const std::u16string& path,
                                                                     TCodePageNumber codePage, bool isNew) const
{
    std::unique_ptr<TCsvSaveFile> file = OpenCsv(path, codePage, isNew);
    if (file->IsNewFile())
        WriteRow(*file, MakeItemCsvHeader(m_layout.itemChoiceNames, m_layout.fieldOptions));
    WriteStoredTexts(*file, m_csvRows->Path(), TStoredRecord::kOrderCsvRow, &TCsvRowFile::TRow::items);
    return file;
}

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::StageCancelCsv(const std::u16string& path, TCodePageNumber codePage,
                                                                 bool isNew)
{
    ReadyForReading();
    return StageCancelCsvShared(path, codePage, isNew);
}

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::StageCancelCsvShared(const std::u16string& path,
                                                                       TCodePageNumber codePage, bool isNew) const
{
    std::unique_ptr<TCsvSaveFile> file = OpenCsv(path, codePage, isNew);
    if (file->IsNewFile())
        WriteRow(*file, MakeCancelCsvHeader());
    WriteStoredTexts(*file, m_csvRows->Path(), TStoredRecord::kCancelCsvRow, &TCsvRowFile::TRow::head);
    return file;
}

TStringDynArray TTirovaOrderSQLite::MakeOrderCsvHeader(const std::vector<std::u16string>& itemChoiceNames,
                                                       const TDeliveryDateTypes& deliveryDateTypes,
                                                       const TFieldOptions& fieldOptions)
{
    TStringDynArray titles;
    Append(titles,
           {u"注文番号", u"注文日時", u"注文者名前", u"注文者名前読み", u"注文者郵便番号", u"注文者住所",
            u"注文者電話番号", u"注文者メールアドレス", u"支払い方法", u"ポイント利用方法", u"配送方法",
            u"配送日時指定"});
    if (deliveryDateTypes.contains(TTirovaOrderItem::ddtDay))
        Append(titles, {u"配送日時指定(配送日)"});
    if (deliveryDateTypes.contains(TTirovaOrderItem::ddtTime))
        Append(titles, {u"配送日時指定(配送時間)"});
    if (deliveryDateTypes.contains(TTirovaOrderItem::ddtNote))
        Append(titles, {u"配送日時指定(自由記入欄)"});
    Append(titles, {u"備考", u"ショップ名", u"小計", u"消費税", u"送料"});
    if (fieldOptions.Has(TFieldOptions::foDeliveryCost))
        Append(titles, {u"代引料"});
    Append(titles, {u"ポイント利用", u"合計"});
    if (fieldOptions.Has(TFieldOptions::foWrapping))
        Append(titles, {u"ラッピング"});

    TStringDynArray slot;
    Append(slot, {u"商品名", u"商品番号", u"項目選択肢"});
    slot.insert(slot.end(), itemChoiceNames.begin(), itemChoiceNames.end());
    Append(slot,
           {u"単価", u"数量", u"合計金額", u"送付先名前", u"送付先名前読み", u"送付先郵便番号", u"送付先住所",
            u"送付先電話番号", u"のし", u"獲得ポイント"});
    for (int n = 1; n <= 10; ++n) {
        for (const auto& title : slot)
            titles.push_back(Numbered(title, n));
    }
    return ToStringDynArray(titles);
}

TStringDynArray TTirovaOrderSQLite::MakeItemCsvHeader(const std::vector<std::u16string>& itemChoiceNames,
                                                      const TFieldOptions& fieldOptions)
{
    TStringDynArray titles;
    Append(titles,
           {u"注文番号", u"商品名", u"商品番号", u"項目選択肢", u"単価", u"数量", u"合計金額", u"送付先名前",
            u"送付先名前読み", u"送付先郵便番号", u"送付先住所", u"送付先電話番号", u"のし", u"獲得ポイント"});
    if (fieldOptions.Has(TFieldOptions::foWrapping))
        Append(titles, {u"ラッピング"});
    titles.insert(titles.begin() + 4, itemChoiceNames.begin(), itemChoiceNames.end());
    return ToStringDynArray(titles);
}

TStringDynArray TTirovaOrderSQLite::MakeCancelCsvHeader()
{
    TStringDynArray titles;
    Append(titles,
           {u"注文番号", u"注文日時", u"注文者名前", u"注文者郵便番号", u"注文者住所", u"注文者電話番号",
            u"注文者メールアドレス", u"支払い方法", u"ポイント利用方法", u"配送方法", u"備考", u"ショップ名", u"消費税",
            u"送料", u"ポイント利用", u"合計"});
    const std::array<std::u16string_view, 8> slot = {
        u"商品名", u"単価", u"数量", u"合計金額", u"送付先名前", u"送付先郵便番号", u"送付先住所", u"送付先電話番号"};
    for (int n = 1; n <= 10; ++n) {
        for (const auto title : slot)
            titles.push_back(Numbered(title, n));
    }
    return ToStringDynArray(titles);
}
