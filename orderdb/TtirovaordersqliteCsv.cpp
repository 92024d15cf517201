// The CSV files of the order store and their header rows.
#include "orderdb/Ttirovaordersqlite.h"

#include "orderdb/StoredText.h"
#include "orderdb/Tcsvsavefile.h"
#include "orderdb/StoredRows.h"

#include "common/Exception.h"
#include "common/TutilityText.h"
#include "system/FileNameText.h"
#include "system/SystemError.h"
#include "order/OrderCommaText.h"
#include "order/OrderParser.h"

#include "platform/sqlite/Tsqlitedatabase.h"

#include <algorithm>
#include <array>
#include <span>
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

// The cells of one CSV row; their strings stay from row to row, so that filling them allocates nothing once
// the first rows are written. A cell given by Add is good until the next Add.
class TCellRow
{
public:
    void Clear() { m_count = 0; }
    std::u16string& Add()
    {
        if (m_count == m_cells.size())
            m_cells.emplace_back();
        std::u16string& cell = m_cells[m_count++];
        cell.clear();
        return cell;
    }
    const std::u16string& operator[](std::size_t index) const { return m_cells[index]; }
    std::span<const std::u16string> Cells() const { return {m_cells.data(), m_count}; }

private:
    std::vector<std::u16string> m_cells;
    std::size_t m_count = 0;
};

void WriteRow(TCsvSaveFile& file, std::span<const std::u16string> cells)
{
    if (!file.Write(cells))
        RaiseFailure(u"ファイルの書き込みに失敗しました。", file);
}

void WriteRow(TCsvSaveFile& file, const TStringDynArray& cells)
{
    WriteRow(file, std::span<const std::u16string>(cells));
}

// The wrapping cell of an order: one line "classification:name price円" per wrapping.
void WrappingCell(TStoredRows& wrappings, const std::u16string& number, std::u16string& cell)
{
    std::u16string text;
    cell.clear();
    for (; wrappings.At(number); wrappings.Next()) {
        wrappings.Text(1, text);
        cell += text;
        cell += u":";
        wrappings.Text(2, text);
        cell += text;
        cell += u" ";
        cell += OrderCommaText::Number(wrappings.Integer(3));
        cell += u"円\r\n";
    }
    cell = OrderParser::Trim(cell);
}

std::unique_ptr<TStoredRows> OpenWrappings(TSQLiteDatabase& db, const TFieldOptions& options)
{
    if (!options.Has(TFieldOptions::foWrapping))
        return nullptr;
    return std::make_unique<TStoredRows>(
        db, u"SELECT * FROM wrappings ORDER BY rowid",
        std::initializer_list<std::u16string_view>{u"Number", u"Classification", u"Name", u"Price"});
}

struct TOrderColumn
{
    std::u16string_view name;
    bool isInteger = false;
};

// the orders columns of the order CSV in the order of its header row
std::vector<TOrderColumn> OrderColumns(const TTirovaOrderSQLite::TDeliveryDateTypes& deliveryDateTypes,
                                       const TFieldOptions& fieldOptions)
{
    std::vector<TOrderColumn> columns = {
        {u"Number"},          {u"Date"},         {u"CustomerName"},         {u"CustomerYomi"},  {u"CustomerPost"},
        {u"CustomerAddress"}, {u"CustomerTel"},  {u"CustomerEmailAddress"}, {u"PaymentMethod"}, {u"PointMethod"},
        {u"DeliveryMethod"},  {u"DeliveryDate"},
    };
    if (deliveryDateTypes.contains(TTirovaOrderItem::ddtDay))
        columns.push_back({u"DeliveryDateDay"});
    if (deliveryDateTypes.contains(TTirovaOrderItem::ddtTime))
        columns.push_back({u"DeliveryDateTime"});
    if (deliveryDateTypes.contains(TTirovaOrderItem::ddtNote))
        columns.push_back({u"DeliveryDateNote"});
    columns.insert(columns.end(),
                   {{u"Remarks"}, {u"ShopName"}, {u"Subtotal", true}, {u"Tax", true}, {u"ShippingCost", true}});
    if (fieldOptions.Has(TFieldOptions::foDeliveryCost))
        columns.push_back({u"DeliveryCost", true});
    columns.insert(columns.end(), {{u"PointUse", true}, {u"Total", true}});
    return columns;
}
} // namespace

// The cells of each product of an order, shared by the order and the item CSV. Asked for the orders in their
// stored order, it reads the products and their choices in one pass each.
class TTirovaOrderSQLite::TProductCells
{
public:
    TProductCells(TSQLiteDatabase& db, const std::vector<std::u16string>& itemChoiceNames)
        : m_products(db, u"SELECT * FROM products ORDER BY rowid",
                     {u"Number", u"RowNumber", u"Name", u"Code", u"Price", u"Amount", u"Total", u"CustomerName",
                      u"CustomerYomi", u"CustomerPost", u"CustomerAddress", u"CustomerTel", u"CustomerGift",
                      u"AcquisitionPoint"})
        , m_choices(db, u"SELECT * FROM product_choices ORDER BY rowid", {u"Number", u"RowNumber", u"Name", u"Value"})
    {
        // choice names are stored in full width, so the configured names are looked up in the same form
        for (const auto& name : itemChoiceNames)
            m_choiceNames.push_back(TUtility::ToZenkaku(name));
    }

    // Appends the cells of the order's next product to the row; false when it has no more.
    bool AppendNext(const std::u16string& number, TCellRow& row)
    {
        if (!m_products.At(number))
            return false;
        ReadChoices(number, m_products.Integer(1));
        m_products.Text(2, row.Add());
        m_products.Text(3, row.Add());
        ChoicesCell(row.Add());
        for (const auto& name : m_choiceNames) {
            const auto found
                = std::ranges::find_if(Choices(), [&](const TChoice& choice) { return choice.first == name; });
            row.Add() = found != Choices().end() ? found->second : std::u16string();
        }
        for (std::size_t i = 4; i < 7; ++i)
            row.Add() = OrderCommaText::Number(m_products.Integer(i));
        for (std::size_t i = 7; i < 14; ++i)
            m_products.Text(i, row.Add());
        m_products.Next();
        return true;
    }

    void CheckAllTaken() const
    {
        m_products.CheckAllTaken();
        m_choices.CheckAllTaken();
    }

private:
    using TChoice = std::pair<std::u16string, std::u16string>;

    std::span<const TChoice> Choices() const { return {m_choiceItems.data(), m_choiceCount}; }

    // by name in UTF-16 order; of a name that comes twice the first value
    void ReadChoices(const std::u16string& number, std::int64_t row)
    {
        std::size_t read = 0;
        for (; m_choices.At(number) && m_choices.Integer(1) == row; m_choices.Next()) {
            if (read == m_choiceItems.size())
                m_choiceItems.emplace_back();
            m_choices.Text(2, m_choiceItems[read].first);
            m_choices.Text(3, m_choiceItems[read].second);
            ++read;
        }
        const auto begin = m_choiceItems.begin();
        std::stable_sort(begin, begin + static_cast<std::ptrdiff_t>(read),
                         [](const TChoice& a, const TChoice& b) { return a.first < b.first; });
        const auto end = std::unique(begin, begin + static_cast<std::ptrdiff_t>(read),
                                     [](const TChoice& a, const TChoice& b) { return a.first == b.first; });
        m_choiceCount = static_cast<std::size_t>(end - begin);
    }

    void ChoicesCell(std::u16string& cell) const
    {
        for (const auto& [name, value] : Choices()) {
            if (!cell.empty())
                cell += kLinefeed;
            cell += name;
            cell += u":";
            cell += value;
        }
    }

    TStoredRows m_products;
    TStoredRows m_choices;
    std::vector<std::u16string> m_choiceNames;
    std::vector<TChoice> m_choiceItems;
    std::size_t m_choiceCount = 0;
};

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::OpenCsv(const std::u16string& path, TCodePageNumber codePage,
                                                          bool isNew) const
{
    auto file = std::make_unique<TCsvSaveFile>(path, std::u16string(kLinefeed), codePage, TCsvUtility::cqDefault);
    if (!file->Open(isNew))
        RaiseFailure(u"ファイルのオープンに失敗しました。", *file);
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
    CommitRecords();
    TSQLiteDatabase& db = Database();
    std::unique_ptr<TCsvSaveFile> file = OpenCsv(path, codePage, isNew);
    // the header row goes only into a new or empty file
    if (file->IsNewFile())
        WriteRow(*file, MakeOrderCsvHeader(m_itemChoiceNames, m_deliveryDateTypes, m_fieldOptions));

    const std::vector<TOrderColumn> columns = OrderColumns(m_deliveryDateTypes, m_fieldOptions);
    TSQLiteUniTable orders = db.GetUniTable(u"SELECT * FROM orders ORDER BY rowid");
    std::vector<int> indexes;
    for (const auto& column : columns)
        indexes.push_back(orders.Eof() ? 0 : orders.FieldIndex(column.name));
    TProductCells productCells(db, m_itemChoiceNames);
    const std::unique_ptr<TStoredRows> wrappings = OpenWrappings(db, m_fieldOptions);
    TCellRow row;
    std::u16string number;
    for (; !orders.Eof(); orders.Next()) {
        row.Clear();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].isInteger)
                row.Add() = OrderCommaText::Number(orders.FieldAsInteger(indexes[i]));
            else
                orders.FieldAsString(indexes[i], row.Add());
        }
        number = row[0];
        if (wrappings)
            WrappingCell(*wrappings, number, row.Add());
        while (productCells.AppendNext(number, row)) { }
        WriteRow(*file, row.Cells());
    }
    productCells.CheckAllTaken();
    if (wrappings)
        wrappings->CheckAllTaken();
    return file;
}

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::StageItemCsv(const std::u16string& path, TCodePageNumber codePage,
                                                               bool isNew)
{
    CommitRecords();
    TSQLiteDatabase& db = Database();
    std::unique_ptr<TCsvSaveFile> file = OpenCsv(path, codePage, isNew);
    if (file->IsNewFile())
        WriteRow(*file, MakeItemCsvHeader(m_itemChoiceNames, m_fieldOptions));

    TProductCells productCells(db, m_itemChoiceNames);
    const std::unique_ptr<TStoredRows> wrappings = OpenWrappings(db, m_fieldOptions);
    TCellRow row;
    std::u16string number;
    std::u16string wrapping;
    // with the index on Number this query could come back in Number order; the rows go in storage order
    for (TSQLiteUniTable orders = db.GetUniTable(u"SELECT Number FROM orders ORDER BY rowid"); !orders.Eof();
         orders.Next()) {
        orders.FieldAsString(0, number);
        if (wrappings)
            WrappingCell(*wrappings, number, wrapping);
        for (;;) {
            row.Clear();
            row.Add() = number;
            if (!productCells.AppendNext(number, row))
                break;
            if (wrappings)
                row.Add() = wrapping;
            WriteRow(*file, row.Cells());
        }
    }
    productCells.CheckAllTaken();
    if (wrappings)
        wrappings->CheckAllTaken();
    return file;
}

std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::StageCancelCsv(const std::u16string& path, TCodePageNumber codePage,
                                                                 bool isNew)
{
    CommitRecords();
    TSQLiteDatabase& db = Database();
    std::unique_ptr<TCsvSaveFile> file = OpenCsv(path, codePage, isNew);
    if (file->IsNewFile())
        WriteRow(*file, MakeCancelCsvHeader());

    // the products of a cancellation mail are those of its own row, also when another mail has the same order
    // number
    TStoredRows cancels(db, u"SELECT rowid AS CancelRowId, * FROM cancel_orders ORDER BY rowid",
                        {u"CancelRowId", u"Number", u"Date", u"CustomerName", u"CustomerPost", u"CustomerAddress",
                         u"CustomerTel", u"CustomerEmailAddress", u"PaymentMethod", u"PointMethod", u"DeliveryMethod",
                         u"Remarks", u"ShopName", u"Tax", u"ShippingCost", u"PointUse", u"Total"});
    TStoredRows products(db, u"SELECT * FROM cancel_products ORDER BY rowid",
                         {u"CancelRowId", u"Name", u"Price", u"Amount", u"Total", u"CustomerName", u"CustomerPost",
                          u"CustomerAddress", u"CustomerTel"});
    TCellRow row;
    std::u16string cancel;
    for (; !cancels.Eof(); cancels.Next()) {
        row.Clear();
        for (std::size_t i = 1; i <= 16; ++i)
            cancels.Text(i, row.Add());
        for (cancels.Text(0, cancel); products.At(cancel); products.Next()) {
            for (std::size_t i = 1; i <= 8; ++i)
                products.Text(i, row.Add());
        }
        WriteRow(*file, row.Cells());
    }
    products.CheckAllTaken();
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
