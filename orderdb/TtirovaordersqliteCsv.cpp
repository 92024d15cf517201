// The CSV files of the order store and their header rows.
#include "orderdb/Ttirovaordersqlite.h"

#include "orderdb/Tcsvsavefile.h"
#include "orderdb/Utf8CsvRow.h"

#include "base/Exception.h"
#include "common/TutilityText.h"
#include "common/Utf.h"
#include "system/FileNameText.h"
#include "system/SystemError.h"
#include "order/OrderCommaText.h"

#include "platform/sqlite/Tsqlitedatabase.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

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

// The lines "classification:name price円" of an order's wrappings, read only on the first row of the order.
constexpr std::u16string_view kWrappingCell
    = u"CASE WHEN p.RowNumber IS NULL OR (p.RowNumber=0 AND (c.ChoiceNumber IS NULL OR c.ChoiceNumber=0)) THEN "
      u"(SELECT group_concat(Classification||':'||Name||' '||CAST(Price AS INTEGER)||'円', char(13,10)) FROM "
      u"(SELECT Classification, Name, Price FROM wrappings WHERE Number=o.Number ORDER BY RowNumber)) END";

// Each order with its products and their choices, in the order the orders were stored; the columns by
// TOrderRows::TColumn.
std::u16string OrderRowsSql(bool wrapping, bool withoutProducts)
{
    return u"SELECT o.rowid, o.Number, o.Date, o.CustomerName, o.CustomerYomi, o.CustomerPost, o.CustomerAddress, "
           u"o.CustomerTel, o.CustomerEmailAddress, o.PaymentMethod, o.PointMethod, o.DeliveryMethod, o.DeliveryDate, "
           u"o.DeliveryDateDay, o.DeliveryDateTime, o.DeliveryDateNote, o.Remarks, o.ShopName, o.Subtotal, o.Tax, "
           u"o.ShippingCost, o.DeliveryCost, o.PointUse, o.Total, "
        + std::u16string(wrapping ? kWrappingCell : u"NULL")
        + u", p.rowid, p.Name, p.Code, p.Price, p.Amount, p.Total, p.CustomerName, p.CustomerYomi, p.CustomerPost, "
          u"p.CustomerAddress, p.CustomerTel, p.CustomerGift, p.AcquisitionPoint, c.rowid, c.Name, c.Value "
          u"FROM orders o "
        + (withoutProducts ? u"LEFT " : u"")
        + u"JOIN products p ON p.Number=o.Number LEFT JOIN product_choices c ON c.Number=p.Number AND "
          u"c.RowNumber=p.RowNumber ORDER BY o.rowid, p.RowNumber, c.ChoiceNumber";
}

// The joins look the products, choices and wrappings of an order up by its number; the indexes are made
// once for reading, as keeping them up to date with every record would cost more.
constexpr std::array<std::u16string_view, 4> kReadIndexes = {
    u"CREATE INDEX IF NOT EXISTS products_number ON products (Number, RowNumber)",
    u"CREATE INDEX IF NOT EXISTS product_choices_number ON product_choices (Number, RowNumber, ChoiceNumber)",
    u"CREATE INDEX IF NOT EXISTS wrappings_number ON wrappings (Number, RowNumber)",
    u"CREATE INDEX IF NOT EXISTS cancel_products_cancel ON cancel_products (CancelRowId, RowNumber)",
};

// Whether a sorts before b by their UTF-16 code units: UTF-8 sorts by code points, which differs only in
// that the characters U+E000 to U+FFFF come after those beyond U+FFFF (their surrogates) in UTF-16.
bool Utf16Less(std::string_view a, std::string_view b)
{
    const auto key = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // the lead bytes of U+E000 to U+FFFF, after those of four bytes (up to 0xF4)
        return byte == 0xEE || byte == 0xEF ? byte + 7 : static_cast<unsigned>(byte);
    };
    return std::ranges::lexicographical_compare(a, b, std::less<>(), key, key);
}

// Reads the rows of OrderRowsSql and hands on each order and each of its products as CSV cells.
class TOrderRows
{
public:
    enum TColumn
    {
        ocRowId,
        ocNumber,
        ocDeliveryDate = 12,
        ocDeliveryDateDay,
        ocDeliveryDateTime,
        ocDeliveryDateNote,
        ocRemarks,
        ocShopName,
        ocSubtotal,
        ocTax,
        ocShippingCost,
        ocDeliveryCost,
        ocPointUse,
        ocTotal,
        ocWrapping,
        pcRowId,
        pcName,
        pcCode,
        pcPrice,
        pcCustomerName = pcPrice + 3,
        pcAcquisitionPoint = pcCustomerName + 6,
        ccRowId,
        ccName,
        ccValue
    };

    TOrderRows(TSQLiteDatabase& db, const TCsvLayout& layout, bool withoutProducts)
        : m_table(db.GetUniTable(OrderRowsSql(layout.fieldOptions.Has(TFieldOptions::foWrapping), withoutProducts)))
    {
        for (const std::u16string& key : layout.choiceKeys)
            m_choiceKeys.push_back(Utf16ToUtf8(key));
    }

    // onOrder(table) on the first row of each order, onProduct(cells) after each of its products, the
    // product's cells as CSV text; onOrderEnd() after its last product
    template <typename TOnOrder, typename TOnProduct, typename TOnOrderEnd>
    void Read(TOnOrder onOrder, TOnProduct onProduct, TOnOrderEnd onOrderEnd)
    {
        while (!m_table.Eof()) {
            const std::int64_t order = m_table.FieldAsInteger(ocRowId);
            onOrder(m_table);
            while (!m_table.Eof() && m_table.FieldAsInteger(ocRowId) == order) {
                if (m_table.FieldAsUtf8(pcRowId).empty()) {
                    m_table.Next();
                    continue;
                }
                ReadProduct();
                onProduct(std::string_view(m_product));
            }
            onOrderEnd();
        }
    }

    // the wrapping cell of the order, on its first row
    static std::string WrappingCell(const TSQLiteUniTable& table)
    {
        std::string_view text = table.FieldAsUtf8(ocWrapping);
        // trimmed of blanks and control characters, as the lines' own breaks
        while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
            text.remove_prefix(1);
        while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
            text.remove_suffix(1);
        return std::string(text);
    }

private:
    // the rows of one product, its choices
    void ReadProduct()
    {
        const std::int64_t product = m_table.FieldAsInteger(pcRowId);
        m_row.Clear();
        for (int column = pcName; column <= pcCode; ++column)
            m_row.AddCell(m_table.FieldAsUtf8(column));
        std::string prices;
        {
            TUtf8CsvRow rest;
            for (int column = pcPrice; column < pcCustomerName; ++column)
                rest.AddNumber(m_table.FieldAsInteger(column));
            for (int column = pcCustomerName; column <= pcAcquisitionPoint; ++column)
                rest.AddCell(m_table.FieldAsUtf8(column));
            prices = rest.Text();
        }
        m_choices.clear();
        for (; !m_table.Eof() && m_table.FieldAsInteger(pcRowId) == product; m_table.Next()) {
            if (!m_table.FieldAsUtf8(ccRowId).empty())
                m_choices.emplace_back(m_table.FieldAsUtf8(ccName), m_table.FieldAsUtf8(ccValue));
        }
        // by name in UTF-16 order; of a name that comes twice the first value
        std::ranges::stable_sort(m_choices, [](const auto& a, const auto& b) { return Utf16Less(a.first, b.first); });
        const auto same
            = std::ranges::unique(m_choices, [](const auto& a, const auto& b) { return a.first == b.first; });
        m_choices.erase(same.begin(), same.end());
        std::string cell;
        for (const auto& [name, value] : m_choices) {
            if (!cell.empty())
                cell += '\n';
            cell += name;
            cell += ':';
            cell += value;
        }
        m_row.AddCell(cell);
        for (const std::string& key : m_choiceKeys) {
            const auto found = std::ranges::find(m_choices, key, &std::pair<std::string, std::string>::first);
            m_row.AddCell(found != m_choices.end() ? std::string_view(found->second) : std::string_view());
        }
        m_row.AddCells(prices);
        m_product = m_row.Text();
    }

    TSQLiteUniTable m_table;
    std::vector<std::string> m_choiceKeys;
    std::vector<std::pair<std::string, std::string>> m_choices;
    TUtf8CsvRow m_row;
    std::string m_product;
};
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

TSQLiteDatabase& TTirovaOrderSQLite::ReadyForReading()
{
    CommitRecords();
    TSQLiteDatabase& db = Database();
    for (const auto sql : kReadIndexes)
        db.ExecSQL(sql);
    return db;
}

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::StageOrderCsv(const std::u16string& path, TCodePageNumber codePage,
                                                                bool isNew)
{
    TSQLiteDatabase& db = ReadyForReading();
    std::unique_ptr<TCsvSaveFile> file = OpenCsv(path, codePage, isNew);
    // the header row goes only into a new or empty file
    if (file->IsNewFile())
        WriteRow(*file,
                 MakeOrderCsvHeader(m_layout.itemChoiceNames, m_layout.deliveryDateTypes, m_layout.fieldOptions));
    TOrderRows rows(db, m_layout, true);
    TUtf8CsvRow row;
    const bool deliveryCost = m_layout.fieldOptions.Has(TFieldOptions::foDeliveryCost);
    const bool wrapping = m_layout.fieldOptions.Has(TFieldOptions::foWrapping);
    rows.Read(
        [&](const TSQLiteUniTable& order) {
            row.Clear();
            // number, date, name, reading, post code, address, telephone, e-mail address (as the merge left
            // it), payment, points, delivery method and the delivery date
            for (int column = TOrderRows::ocNumber; column <= TOrderRows::ocDeliveryDate; ++column)
                row.AddCell(order.FieldAsUtf8(column));
            if (m_layout.deliveryDateTypes.contains(TTirovaOrderItem::ddtDay))
                row.AddCell(order.FieldAsUtf8(TOrderRows::ocDeliveryDateDay));
            if (m_layout.deliveryDateTypes.contains(TTirovaOrderItem::ddtTime))
                row.AddCell(order.FieldAsUtf8(TOrderRows::ocDeliveryDateTime));
            if (m_layout.deliveryDateTypes.contains(TTirovaOrderItem::ddtNote))
                row.AddCell(order.FieldAsUtf8(TOrderRows::ocDeliveryDateNote));
            row.AddCell(order.FieldAsUtf8(TOrderRows::ocRemarks));
            row.AddCell(order.FieldAsUtf8(TOrderRows::ocShopName));
            for (const int column : {TOrderRows::ocSubtotal, TOrderRows::ocTax, TOrderRows::ocShippingCost})
                row.AddNumber(order.FieldAsInteger(column));
            if (deliveryCost)
                row.AddNumber(order.FieldAsInteger(TOrderRows::ocDeliveryCost));
            for (const int column : {TOrderRows::ocPointUse, TOrderRows::ocTotal})
                row.AddNumber(order.FieldAsInteger(column));
            if (wrapping)
                row.AddCell(TOrderRows::WrappingCell(order));
        },
        [&](std::string_view product) { row.AddCells(product); },
        [&] {
            row.End();
            WriteText(*file, row.Text());
        });
    return file;
}

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::StageItemCsv(const std::u16string& path, TCodePageNumber codePage,
                                                               bool isNew)
{
    TSQLiteDatabase& db = ReadyForReading();
    std::unique_ptr<TCsvSaveFile> file = OpenCsv(path, codePage, isNew);
    if (file->IsNewFile())
        WriteRow(*file, MakeItemCsvHeader(m_layout.itemChoiceNames, m_layout.fieldOptions));
    TOrderRows rows(db, m_layout, false);
    std::string number;
    std::string wrappingCell;
    const bool wrapping = m_layout.fieldOptions.Has(TFieldOptions::foWrapping);
    TUtf8CsvRow row;
    rows.Read(
        [&](const TSQLiteUniTable& order) {
            number.clear();
            TUtf8CsvRow::AppendCell(number, order.FieldAsUtf8(TOrderRows::ocNumber));
            if (wrapping)
                wrappingCell = TOrderRows::WrappingCell(order);
        },
        [&](std::string_view product) {
            row.Clear();
            row.AddCells(number);
            row.AddCells(product);
            if (wrapping)
                row.AddCell(wrappingCell);
            row.End();
            WriteText(*file, row.Text());
        },
        [] {});
    return file;
}

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::StageCancelCsv(const std::u16string& path, TCodePageNumber codePage,
                                                                 bool isNew)
{
    TSQLiteDatabase& db = ReadyForReading();
    std::unique_ptr<TCsvSaveFile> file = OpenCsv(path, codePage, isNew);
    if (file->IsNewFile())
        WriteRow(*file, MakeCancelCsvHeader());
    // the products of a cancellation mail are those of its own row, also when another mail has the same
    // order number
    TSQLiteUniTable cancels = db.GetUniTable(
        u"SELECT c.rowid, c.Number, c.Date, c.CustomerName, c.CustomerPost, c.CustomerAddress, c.CustomerTel, "
        u"c.CustomerEmailAddress, c.PaymentMethod, c.PointMethod, c.DeliveryMethod, c.Remarks, c.ShopName, c.Tax, "
        u"c.ShippingCost, c.PointUse, c.Total, p.rowid, p.Name, p.Price, p.Amount, p.Total, p.CustomerName, "
        u"p.CustomerPost, p.CustomerAddress, p.CustomerTel FROM cancel_orders c LEFT JOIN cancel_products p ON "
        u"p.CancelRowId=c.rowid ORDER BY c.rowid, p.RowNumber");
    constexpr int kProductRowId = 17;
    TUtf8CsvRow row;
    while (!cancels.Eof()) {
        const std::int64_t cancel = cancels.FieldAsInteger(0);
        row.Clear();
        for (int column = 1; column < kProductRowId; ++column)
            row.AddCell(cancels.FieldAsUtf8(column));
        for (; !cancels.Eof() && cancels.FieldAsInteger(0) == cancel; cancels.Next()) {
            if (cancels.FieldAsUtf8(kProductRowId).empty())
                continue;
            for (int column = kProductRowId + 1; column < cancels.FieldCount(); ++column)
                row.AddCell(cancels.FieldAsUtf8(column));
        }
        row.End();
        WriteText(*file, row.Text());
    }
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
