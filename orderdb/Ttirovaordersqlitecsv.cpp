// The CSV files of the order store and their header rows.
#include "orderdb/Ttirovaordersqlite.h"

#include "orderdb/StoredText.h"
#include "orderdb/Tcsvsavefile.h"

#include "common/Exception.h"
#include "common/TextUtility.h"
#include "common/Utf.h"

#include "platform/sqlite/Tsqlitedatabase.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

using namespace OrderItem;

namespace {
// The line break inside a cell: OpenCsv hands it to the CSV writer and ChoicesCell puts it between
// the choices of a product.
constexpr std::u16string_view kLinefeed = u"\n";

std::u16string Decimal(std::int64_t value)
{
    return Utf8ToUtf16(std::to_string(value));
}

std::u16string Numbered(std::u16string_view title, int n)
{
    return std::u16string(title) + Decimal(n);
}

void Append(TStringDynArray& titles, std::initializer_list<std::u16string_view> more)
{
    titles.insert(titles.end(), more.begin(), more.end());
}

[[noreturn]] void RaiseWriteFailure(const std::u16string& path)
{
    throw EArgumentException(u"ファイルの書き込みに失敗しました。" + path);
}

// Turns a false result of Write into an exception, so that no save method goes on past a row that
// failed.
void WriteRow(TCsvSaveFile& file, const TStringDynArray& cells, const std::u16string& path)
{
    if (!file.Write(cells))
        RaiseWriteFailure(path);
}

// The field indexes of a cursor, looked up once for all its rows.
template <std::size_t N>
std::array<int, N> FieldIndexes(const TSQLiteUniTable& table, const std::array<std::u16string_view, N>& names)
{
    // Position i of the result belongs to names[i], so callers address a field by its place in
    // their own column list. Each caller checks Eof first and asks only for a cursor that has a
    // row.
    std::array<int, N> indexes {};
    for (std::size_t i = 0; i < N; ++i)
        indexes[i] = table.FieldIndex(names[i]);
    return indexes;
}

// A column of the orders table; isInteger makes SaveOrderCsv read it as a number and write it
// through Decimal instead of taking its text.
struct TOrderColumn
{
    std::u16string_view name;
    bool isInteger = false;
};

// the orders columns of the order CSV in the order of its header row
std::vector<TOrderColumn> OrderColumns(const TTirovaOrderSQLite::TDeliveryDateTypes& deliveryDateTypes,
                                       const TFieldOptions& fieldOptions)
{
    // The order and the conditions here must mirror MakeOrderCsvHeader, or values land under the
    // wrong titles. Number has to stay first, since SaveOrderCsv takes the front cell as the order
    // number.
    std::vector<TOrderColumn> columns = {
        { u"Number" },         { u"Date" },
        { u"CustomerName" },   { u"CustomerYomi" },
        { u"CustomerPost" },   { u"CustomerAddress" },
        { u"CustomerTel" },    { u"CustomerEmailAddress" },
        { u"PaymentMethod" },  { u"PointMethod" },
        { u"DeliveryMethod" }, { u"DeliveryDate" },
    };
    if (deliveryDateTypes.contains(TTirovaOrderItem::ddtDay))
        columns.push_back({ u"DeliveryDateDay" });
    if (deliveryDateTypes.contains(TTirovaOrderItem::ddtTime))
        columns.push_back({ u"DeliveryDateTime" });
    if (deliveryDateTypes.contains(TTirovaOrderItem::ddtNote))
        columns.push_back({ u"DeliveryDateNote" });
    columns.insert(
        columns.end(),
        { { u"Remarks" }, { u"ShopName" }, { u"Subtotal", true }, { u"Tax", true }, { u"ShippingCost", true } });
    // This column falls between ShippingCost and PointUse, just as its title does in the header.
    if (fieldOptions.Has(TFieldOptions::foDeliveryCost))
        columns.push_back({ u"DeliveryCost", true });
    columns.insert(columns.end(), { { u"PointUse", true }, { u"Total", true } });
    return columns;
}
} // namespace

// The cells of each product of an order, shared by the order and the item CSV.
class TTirovaOrderSQLite::TProductCells
{
public:
    // Keeps a reference to the database, which must therefore outlive this object.
    TProductCells(TSQLiteDatabase& db, const std::vector<std::u16string>& itemChoiceNames)
        : m_db(db)
    {
        // choice names are stored in full width, so the configured names are looked up in the same form
        for (const auto& name : itemChoiceNames)
            m_choiceNames.push_back(TUtility::ToZenkaku(name));
    }

    // Calls add once for each product of the order, in RowNumber order. The cells are name, code
    // and all choices in one cell, then one cell per configured choice name, three numbers and
    // seven texts; with two configured names that makes 3 + 2 + 3 + 7 = 15.
    void ForEachProduct(const std::u16string& number, const std::function<void(TStringDynArray&& cells)>& add)
    {
        // The loops below pick these columns by position: 0 only finds the choices and is not
        // written, 1 and 2 open the row, 3 to 5 are read as integers and 6 onwards as text.
        static constexpr std::array<std::u16string_view, 13> kColumns = {
            u"RowNumber",        u"Name",         u"Code",         u"Price",           u"Amount",      u"Total",
            u"CustomerName",     u"CustomerYomi", u"CustomerPost", u"CustomerAddress", u"CustomerTel", u"CustomerGift",
            u"AcquisitionPoint",
        };
        m_db.AddParamText(u":number", number);
        TSQLiteUniTable product = m_db.GetUniTable(u"SELECT * FROM products WHERE Number=:number ORDER BY RowNumber");
        // An order without products never reaches add, and no field is looked up on an empty
        // cursor.
        if (product.Eof())
            return;
        const auto columns = FieldIndexes(product, kColumns);
        for (; !product.Eof(); product.Next()) {
            const auto choices = ReadChoices(number, product.FieldAsInteger(columns[0]));
            TStringDynArray cells { product.FieldAsString(columns[1]), product.FieldAsString(columns[2]),
                                    ChoicesCell(choices) };
            // A configured name the product does not have still gets an empty cell; without it the
            // cells after it would slip under the wrong titles.
            for (const auto& name : m_choiceNames) {
                const auto found = choices.find(name);
                cells.push_back(found != choices.end() ? found->second : std::u16string());
            }
            for (std::size_t i = 3; i < 6; ++i)
                cells.push_back(Decimal(product.FieldAsInteger(columns[i])));
            for (std::size_t i = 6; i < columns.size(); ++i)
                cells.push_back(product.FieldAsString(columns[i]));
            add(std::move(cells));
        }
    }

private:
    using TChoiceMap = std::map<std::u16string, std::u16string>;

    // by name in UTF-16 order; of a name that comes twice the first value
    TChoiceMap ReadChoices(const std::u16string& number, std::int64_t row)
    {
        m_db.AddParamText(u":number", number);
        m_db.AddParamText(u":row", Decimal(row));
        // Sorting by ChoiceNumber decides which value is the first for a repeated name, and
        // emplace leaves that one in place.
        TSQLiteUniTable table = m_db.GetUniTable(
            u"SELECT * FROM product_choices WHERE Number=:number AND RowNumber=:row ORDER BY ChoiceNumber");
        TChoiceMap choices;
        if (table.Eof())
            return choices;
        const int name = table.FieldIndex(u"Name");
        const int value = table.FieldIndex(u"Value");
        for (; !table.Eof(); table.Next())
            choices.emplace(table.FieldAsString(name), table.FieldAsString(value));
        return choices;
    }

    // Joins all choices of a product, configured or not: Color with red and Size with L become
    // "Color:red", a line feed and "Size:L". No choices give an empty cell.
    static std::u16string ChoicesCell(const TChoiceMap& choices)
    {
        std::u16string cell;
        for (const auto& [name, value] : choices) {
            // Every entry adds at least its colon, so the cell is empty only before the first one,
            // even if a name and value are both empty.
            if (!cell.empty())
                cell += kLinefeed;
            cell += name + u":" + value;
        }
        return cell;
    }

    TSQLiteDatabase& m_db;
    std::vector<std::u16string> m_choiceNames;
};

// Returns an open file or throws, so callers need no check of their own. They ask IsNewFile
// afterwards to decide on the header row.
std::unique_ptr<TCsvSaveFile> TTirovaOrderSQLite::OpenCsv(const std::u16string& path, TCodePageNumber codePage,
                                                          bool isNew) const
{
    auto file = std::make_unique<TCsvSaveFile>(path, std::u16string(kLinefeed), codePage, TCsvUtility::cqDefault);
    if (!file->Open(isNew))
        throw EArgumentException(u"ファイルのオープンに失敗しました。" + path);
    return file;
}

// Puts all wrappings of an order into one cell, a line for each. Classification A, name B and
// price 100 give "A:B 100円" and a line break before the trim.
std::u16string TTirovaOrderSQLite::WrappingCell(const std::u16string& number) const
{
    TSQLiteDatabase& db = Database();
    db.AddParamText(u":number", number);
    TSQLiteUniTable table = db.GetUniTable(u"SELECT * FROM wrappings WHERE Number=:number ORDER BY RowNumber");
    // An order without wrappings gets an empty text, which SaveOrderCsv still adds as a cell to
    // keep the product cells in place.
    if (table.Eof())
        return {};
    const int classification = table.FieldIndex(u"Classification");
    const int name = table.FieldIndex(u"Name");
    const int price = table.FieldIndex(u"Price");
    std::u16string cell;
    for (; !table.Eof(); table.Next()) {
        // The break here is CR LF, while ChoicesCell joins its lines with a lone line feed.
        cell += table.FieldAsString(classification) + u":" + table.FieldAsString(name) + u" "
            + Decimal(table.FieldAsInteger(price)) + u"円\r\n";
    }
    return StoredText::PlainTrim(cell);
}

// Writes one row per order: its own columns, the wrapping cell if that option is on, then the
// cells of its products side by side. Each product adds the same number of cells, so the second
// one starts under the titles numbered 2.
void TTirovaOrderSQLite::SaveOrderCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    TSQLiteDatabase& db = Database();
    const std::unique_ptr<TCsvSaveFile> file = OpenCsv(path, codePage, isNew);
    // the header row goes only into a new or empty file
    if (file->IsNewFile())
        WriteRow(*file, MakeOrderCsvHeader(m_itemChoiceNames, m_deliveryDateTypes, m_fieldOptions), path);

    // Built from the same two members as the header above, which keeps titles and values in step.
    const std::vector<TOrderColumn> columns = OrderColumns(m_deliveryDateTypes, m_fieldOptions);
    const bool hasWrapping = m_fieldOptions.Has(TFieldOptions::foWrapping);
    // One object serves all orders, so the choice names are converted to full width just once.
    TProductCells productCells(db, m_itemChoiceNames);
    TSQLiteUniTable orders = db.GetUniTable(u"SELECT * FROM orders ORDER BY rowid");
    std::vector<int> indexes;
    // With no orders the fields are not looked up; the 0 is never used, because the row loop below
    // does not run either.
    for (const auto& column : columns)
        indexes.push_back(orders.Eof() ? 0 : orders.FieldIndex(column.name));
    for (; !orders.Eof(); orders.Next()) {
        TStringDynArray cells;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            cells.push_back(columns[i].isInteger ? Decimal(orders.FieldAsInteger(indexes[i]))
                                                 : orders.FieldAsString(indexes[i]));
        }
        // This must be a copy. The callback below grows cells, which can move its strings, while
        // ForEachProduct still needs the number to query the choices of the next product.
        const std::u16string number = cells.front();
        if (hasWrapping)
            cells.push_back(WrappingCell(number));
        // Appends straight to the order's row; the strings can be moved because ForEachProduct
        // builds a fresh array for each product.
        productCells.ForEachProduct(number, [&](TStringDynArray&& product) {
            cells.insert(cells.end(), std::make_move_iterator(product.begin()), std::make_move_iterator(product.end()));
        });
        WriteRow(*file, cells, path);
    }
    file->Close();
}

// Writes one row per product with the order number in front and the wrapping cell, if wanted, at
// the end. An order without products leaves no row.
void TTirovaOrderSQLite::SaveItemCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    TSQLiteDatabase& db = Database();
    const std::unique_ptr<TCsvSaveFile> file = OpenCsv(path, codePage, isNew);
    if (file->IsNewFile())
        WriteRow(*file, MakeItemCsvHeader(m_itemChoiceNames, m_fieldOptions), path);

    const bool hasWrapping = m_fieldOptions.Has(TFieldOptions::foWrapping);
    TProductCells productCells(db, m_itemChoiceNames);
    // with the index on Number this query could come back in Number order; the rows go in storage order
    for (TSQLiteUniTable orders = db.GetUniTable(u"SELECT Number FROM orders ORDER BY rowid"); !orders.Eof();
         orders.Next()) {
        const std::u16string number = orders.FieldAsString(0);
        // Filled at the first product and reused for the rest, so an order costs at most one
        // wrapping query and none when it has no products. Being optional, it tells "not read yet"
        // from "read and empty"; a test for an empty text would query again for each product.
        std::optional<std::u16string> wrapping;
        productCells.ForEachProduct(number, [&](TStringDynArray&& product) {
            TStringDynArray cells { number };
            cells.insert(cells.end(), std::make_move_iterator(product.begin()), std::make_move_iterator(product.end()));
            if (hasWrapping) {
                if (!wrapping)
                    wrapping = WrappingCell(number);
                // Copied rather than moved, since the next product of the same order needs the
                // text again.
                cells.push_back(*wrapping);
            }
            WriteRow(*file, cells, path);
        });
    }
    file->Close();
}

// Writes one row per cancellation, with every value taken as text: 16 cells of its own and 8 for
// each product, so two products make 16 + 2 * 8 = 32. The two column lists must keep the order of
// the titles in MakeCancelCsvHeader.
void TTirovaOrderSQLite::SaveCancelCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    static constexpr std::array<std::u16string_view, 16> kCancelColumns = {
        u"Number",
        u"Date",
        u"CustomerName",
        u"CustomerPost",
        u"CustomerAddress",
        u"CustomerTel",
        u"CustomerEmailAddress",
        u"PaymentMethod",
        u"PointMethod",
        u"DeliveryMethod",
        u"Remarks",
        u"ShopName",
        u"Tax",
        u"ShippingCost",
        u"PointUse",
        u"Total",
    };
    static constexpr std::array<std::u16string_view, 8> kCancelProductColumns = {
        u"Name", u"Price", u"Amount", u"Total", u"CustomerName", u"CustomerPost", u"CustomerAddress", u"CustomerTel",
    };
    TSQLiteDatabase& db = Database();
    const std::unique_ptr<TCsvSaveFile> file = OpenCsv(path, codePage, isNew);
    if (file->IsNewFile())
        WriteRow(*file, MakeCancelCsvHeader(), path);

    // The rowid is selected first so that field 0 below is sure to be it; the other fields are
    // found by name.
    TSQLiteUniTable cancels = db.GetUniTable(u"SELECT rowid AS CancelRowId, * FROM cancel_orders ORDER BY rowid");
    if (cancels.Eof())
        return;
    const auto columns = FieldIndexes(cancels, kCancelColumns);
    for (; !cancels.Eof(); cancels.Next()) {
        TStringDynArray cells;
        for (const int column : columns)
            cells.push_back(cancels.FieldAsString(column));
        // only the products of this cancellation mail, also when another one has the same order number
        db.AddParamInt(u":cancel", cancels.FieldAsInteger(0));
        TSQLiteUniTable products
            = db.GetUniTable(u"SELECT * FROM cancel_products WHERE CancelRowId=:cancel ORDER BY RowNumber");
        // A cancellation without products still gets its row, holding just its own 16 cells.
        if (!products.Eof()) {
            const auto productColumns = FieldIndexes(products, kCancelProductColumns);
            for (; !products.Eof(); products.Next()) {
                for (const int column : productColumns)
                    cells.push_back(products.FieldAsString(column));
            }
        }
        WriteRow(*file, cells, path);
    }
    file->Close();
}

// The titles for SaveOrderCsv, in the order OrderColumns and ForEachProduct deliver the values.
// With no date types, options or choice names there are 12 + 5 + 2 = 19 order titles and 10 * 13
// product titles, 149 in all.
TStringDynArray TTirovaOrderSQLite::MakeOrderCsvHeader(const std::vector<std::u16string>& itemChoiceNames,
                                                       const TDeliveryDateTypes& deliveryDateTypes,
                                                       const TFieldOptions& fieldOptions)
{
    TStringDynArray titles;
    Append(titles,
           { u"注文番号", u"注文日時", u"注文者名前", u"注文者名前読み", u"注文者郵便番号", u"注文者住所",
             u"注文者電話番号", u"注文者メールアドレス", u"支払い方法", u"ポイント利用方法", u"配送方法",
             u"配送日時指定" });
    if (deliveryDateTypes.contains(TTirovaOrderItem::ddtDay))
        Append(titles, { u"配送日時指定(配送日)" });
    if (deliveryDateTypes.contains(TTirovaOrderItem::ddtTime))
        Append(titles, { u"配送日時指定(配送時間)" });
    if (deliveryDateTypes.contains(TTirovaOrderItem::ddtNote))
        Append(titles, { u"配送日時指定(自由記入欄)" });
    Append(titles, { u"備考", u"ショップ名", u"小計", u"消費税", u"送料" });
    if (fieldOptions.Has(TFieldOptions::foDeliveryCost))
        Append(titles, { u"代引料" });
    Append(titles, { u"ポイント利用", u"合計" });
    if (fieldOptions.Has(TFieldOptions::foWrapping))
        Append(titles, { u"ラッピング" });

    // The titles of one product, in the order of the cells that ForEachProduct passes on.
    TStringDynArray slot;
    Append(slot, { u"商品名", u"商品番号", u"項目選択肢" });
    // The choice names appear as configured; only the lookup of their values uses the full-width
    // form.
    slot.insert(slot.end(), itemChoiceNames.begin(), itemChoiceNames.end());
    Append(slot,
           { u"単価", u"数量", u"合計金額", u"送付先名前", u"送付先名前読み", u"送付先郵便番号", u"送付先住所",
             u"送付先電話番号", u"のし", u"獲得ポイント" });
    // Repeats the product titles with a number behind each, from 商品名1 to 獲得ポイント10, however many
    // products the orders have.
    for (int n = 1; n <= 10; ++n) {
        for (const auto& title : slot)
            titles.push_back(Numbered(title, n));
    }
    return ToStringDynArray(titles);
}

// The titles for SaveItemCsv; they carry no numbers, as each row holds a single product.
TStringDynArray TTirovaOrderSQLite::MakeItemCsvHeader(const std::vector<std::u16string>& itemChoiceNames,
                                                      const TFieldOptions& fieldOptions)
{
    TStringDynArray titles;
    Append(titles,
           { u"注文番号", u"商品名", u"商品番号", u"項目選択肢", u"単価", u"数量", u"合計金額", u"送付先名前",
             u"送付先名前読み", u"送付先郵便番号", u"送付先住所", u"送付先電話番号", u"のし", u"獲得ポイント" });
    if (fieldOptions.Has(TFieldOptions::foWrapping))
        Append(titles, { u"ラッピング" });
    // The names go behind the first four titles, where ForEachProduct puts their cells. One name
    // becomes the fifth title and moves 単価 to sixth place. A change to the titles before that
    // point must change the 4 too.
    titles.insert(titles.begin() + 4, itemChoiceNames.begin(), itemChoiceNames.end());
    return ToStringDynArray(titles);
}

// The titles for SaveCancelCsv: 16 for the cancellation and 10 * 8 for products, 96 in all. They
// depend on no settings, so unlike the other two headers this one needs no arguments.
TStringDynArray TTirovaOrderSQLite::MakeCancelCsvHeader()
{
    TStringDynArray titles;
    Append(titles,
           { u"注文番号", u"注文日時", u"注文者名前", u"注文者郵便番号", u"注文者住所", u"注文者電話番号",
             u"注文者メールアドレス", u"支払い方法", u"ポイント利用方法", u"配送方法", u"備考", u"ショップ名",
             u"消費税", u"送料", u"ポイント利用", u"合計" });
    const std::array<std::u16string_view, 8> slot = {
        u"商品名", u"単価", u"数量", u"合計金額", u"送付先名前", u"送付先郵便番号", u"送付先住所", u"送付先電話番号"
    };
    for (int n = 1; n <= 10; ++n) {
        for (const auto title : slot)
            titles.push_back(Numbered(title, n));
    }
    return ToStringDynArray(titles);
}
