// The CSV files of the order store and their header rows.
#include "orderdb/Ttirovaordersqlite.h"

#include "orderdb/Tcsvsavefile.h"
#include "orderdb/Utf8CsvRow.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityText.h"
#include "base/Utf.h"
#include "system/FileNameText.h"
#include "system/SystemError.h"
#include "order/OrderCommaText.h"

#include "platform/sqlite/Tsqlitedatabase.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

using namespace OrderItem;

namespace {
constexpr std::u16string_view kLinefeed = u"\n";
// The threads that read the pieces of the order and the item file: about half the cores. More only wait
// for each other and hold more rows in memory.
std::size_t PieceReaders()
{
    return std::clamp<std::size_t>((std::thread::hardware_concurrency() + 1) / 2, 3, 8);
}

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

// The rows of a record are stored one after the other in each table, and the records one after the other:
// each table read in the order of its rows gives the rows of the records in the order the records were
// stored, the rows of each in the order they were added. The CSV files step through the tables together, a
// piece of the records (a range of rowids in each table) at a time.
constexpr std::u16string_view kOrderRows
    = u"SELECT Number, Date, CustomerName, CustomerYomi, CustomerPost, CustomerAddress, CustomerTel, "
      u"CustomerEmailAddress, PaymentMethod, PointMethod, DeliveryMethod, DeliveryDate, DeliveryDateDay, "
      u"DeliveryDateTime, DeliveryDateNote, Remarks, ShopName, Subtotal, Tax, ShippingCost, DeliveryCost, PointUse, "
      u"Total FROM orders WHERE rowid>? AND rowid<=? ORDER BY rowid";
constexpr std::u16string_view kWrappingRows
    = u"SELECT Number, Classification, Name, Price FROM wrappings WHERE rowid>? AND rowid<=? ORDER BY rowid";
constexpr std::u16string_view kProductRows
    = u"SELECT Number, RowNumber, Name, Code, Price, Amount, Total, CustomerName, CustomerYomi, CustomerPost, "
      u"CustomerAddress, CustomerTel, CustomerGift, AcquisitionPoint FROM products WHERE rowid>? AND rowid<=? ORDER BY "
      u"rowid";
constexpr std::u16string_view kChoiceRows
    = u"SELECT Number, RowNumber, Name, Value FROM product_choices WHERE rowid>? AND rowid<=? ORDER BY rowid";

// whether the cursor stands on a row whose first column is the number
bool OfNumber(const TSQLiteUniTable& table, std::string_view number)
{
    return !table.Eof() && table.FieldAsUtf8(0) == number;
}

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

// Steps through the orders, their wrappings, products and choices and hands on each order and each of its
// products as CSV cells.
class TOrderRows
{
public:
    enum TColumn
    {
        ocNumber,
        ocDeliveryDate = 11,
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
        ocTotal
    };

    using TTable = TStoredRecord::TTable;
    using TRowIds = std::array<std::int64_t, TStoredRecord::kTableCount>;

    // the rows after those of after up to those of upTo, by table
    TOrderRows(TSQLiteDatabase& db, const TCsvLayout& layout, const TRowIds& after, const TRowIds& upTo)
        : m_queries{db.PrepareSQL(kOrderRows), db.PrepareSQL(kWrappingRows), db.PrepareSQL(kProductRows),
                    db.PrepareSQL(kChoiceRows)}
        , m_orders(Rows(db, 0, after, upTo, TTable::tbOrders))
        , m_wrappings(Rows(db, 1, after, upTo, TTable::tbWrappings))
        , m_products(Rows(db, 2, after, upTo, TTable::tbProducts))
        , m_choiceRows(Rows(db, 3, after, upTo, TTable::tbProductChoices))
    {
        for (const std::u16string& key : layout.choiceKeys)
            m_choiceKeys.push_back(Utf16ToUtf8(key));
    }

    // onOrder(table, wrapping cell) on each order, onProduct(cells) after it for each of its products, the
    // product's cells as CSV text; onOrderEnd() after its last product
    template <typename TOnOrder, typename TOnProduct, typename TOnOrderEnd>
    void Read(TOnOrder onOrder, TOnProduct onProduct, TOnOrderEnd onOrderEnd)
    {
        for (; !m_orders.Eof(); m_orders.Next()) {
            m_number = m_orders.FieldAsUtf8(ocNumber);
            ReadWrappings();
            onOrder(m_orders, std::string_view(m_wrapping));
            for (; OfNumber(m_products, m_number); m_products.Next()) {
                ReadProduct();
                onProduct(std::string_view(m_row.Text()));
            }
            onOrderEnd();
        }
    }

private:
    TSQLiteUniTable Rows(TSQLiteDatabase& db, std::size_t query, const TRowIds& after, const TRowIds& upTo,
                         TTable table)
    {
        const auto index = static_cast<std::size_t>(table);
        db.BindSQL(m_queries[query], 1, after[index]);
        db.BindSQL(m_queries[query], 2, upTo[index]);
        return db.GetUniTable(m_queries[query]);
    }

    // One line "classification:name price円" for each wrapping, the lines trimmed of the blanks and control
    // characters around them.
    void ReadWrappings()
    {
        m_wrapping.clear();
        char digits[24];
        for (; OfNumber(m_wrappings, m_number); m_wrappings.Next()) {
            m_wrapping += m_wrappings.FieldAsUtf8(1);
            m_wrapping += ':';
            m_wrapping += m_wrappings.FieldAsUtf8(2);
            m_wrapping += ' ';
            m_wrapping.append(digits, std::to_chars(digits, digits + sizeof digits, m_wrappings.FieldAsInteger(3)).ptr);
            m_wrapping += "円\r\n";
        }
        std::size_t first = 0;
        while (first < m_wrapping.size() && static_cast<unsigned char>(m_wrapping[first]) <= ' ')
            ++first;
        std::size_t last = m_wrapping.size();
        while (last > first && static_cast<unsigned char>(m_wrapping[last - 1]) <= ' ')
            --last;
        m_wrapping.erase(last);
        m_wrapping.erase(0, first);
    }

private:
    // a choice of the product, its name and value in m_choiceTexts
    struct TChoice
    {
        std::size_t offset;
        std::size_t nameSize;
        std::size_t valueSize;
    };
    std::string_view Name(const TChoice& choice) const
    {
        return std::string_view(m_choiceTexts).substr(choice.offset, choice.nameSize);
    }
    std::string_view Value(const TChoice& choice) const
    {
        return std::string_view(m_choiceTexts).substr(choice.offset + choice.nameSize, choice.valueSize);
    }

    // the product the cursor stands on, with its choices
    void ReadProduct()
    {
        m_row.Clear();
        // name and code; price, amount and total; the ship-to columns
        for (int column = 2; column <= 3; ++column)
            m_row.AddCell(m_products.FieldAsUtf8(column));
        m_rest.Clear();
        for (int column = 4; column <= 6; ++column)
            m_rest.AddNumber(m_products.FieldAsInteger(column));
        for (int column = 7; column <= 13; ++column)
            m_rest.AddCell(m_products.FieldAsUtf8(column));
        const std::int64_t rowNumber = m_products.FieldAsInteger(1);
        m_choices.clear();
        m_choiceTexts.clear();
        for (; OfNumber(m_choiceRows, m_number) && m_choiceRows.FieldAsInteger(1) == rowNumber; m_choiceRows.Next()) {
            const std::string_view name = m_choiceRows.FieldAsUtf8(2);
            const std::string_view value = m_choiceRows.FieldAsUtf8(3);
            m_choices.push_back({m_choiceTexts.size(), name.size(), value.size()});
            m_choiceTexts += name;
            m_choiceTexts += value;
        }
        // by name in UTF-16 order; of a name that comes twice the first value
        std::ranges::stable_sort(m_choices,
                                 [this](const TChoice& a, const TChoice& b) { return Utf16Less(Name(a), Name(b)); });
        const auto same = std::unique(m_choices.begin(), m_choices.end(),
                                      [this](const TChoice& a, const TChoice& b) { return Name(a) == Name(b); });
        m_choices.erase(same, m_choices.end());
        m_cell.clear();
        for (const TChoice& choice : m_choices) {
            if (!m_cell.empty())
                m_cell += '\n';
            m_cell += Name(choice);
            m_cell += ':';
            m_cell += Value(choice);
        }
        m_row.AddCell(m_cell);
        for (const std::string& key : m_choiceKeys) {
            const auto found
                = std::ranges::find_if(m_choices, [&](const TChoice& choice) { return Name(choice) == key; });
            m_row.AddCell(found != m_choices.end() ? Value(*found) : std::string_view());
        }
        m_row.AddCells(m_rest.Text());
    }

    std::array<TSQLiteQuery, 4> m_queries;
    TSQLiteUniTable m_orders;
    TSQLiteUniTable m_wrappings;
    TSQLiteUniTable m_products;
    TSQLiteUniTable m_choiceRows;
    std::vector<std::string> m_choiceKeys;
    // the number of the order read, and its wrapping cell
    std::string m_number;
    std::string m_wrapping;
    std::vector<TChoice> m_choices;
    std::string m_choiceTexts;
    std::string m_cell;
    TUtf8CsvRow m_rest;
    // the product's cells
    TUtf8CsvRow m_row;
};
} // namespace

// a connection of a thread that reads the tables once: a page cache of its own would only hold memory
TSQLiteDatabase TTirovaOrderSQLite::OpenReader() const
{
    TSQLiteDatabase reader(TFileUtils::ToPath(m_fileName), TSQLiteOpenMode::omReader);
    reader.ExecSQL(u"PRAGMA cache_size=-128");
    AttachItems(reader, m_itemFileName);
    return reader;
}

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

void TTirovaOrderSQLite::SaveOrderCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    SaveCsv({TCsvOutput::TKind::ckOrder, path, codePage, isNew});
}

void TTirovaOrderSQLite::SaveItemCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    SaveCsv({TCsvOutput::TKind::ckItem, path, codePage, isNew});
}

void TTirovaOrderSQLite::SaveCancelCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    SaveCsv({TCsvOutput::TKind::ckCancel, path, codePage, isNew});
}

void TTirovaOrderSQLite::SaveCsv(const TCsvOutput& output)
{
    TStagedCsv staged;
    const TCsvOutput* const outputs[] = {&output};
    TStagedCsv* const files[] = {&staged};
    StageCsvGroup(ReadyForReading(), outputs, files);
    if (staged.failure)
        std::rethrow_exception(staged.failure);
    CommitCsv(*staged.file);
}

// The order and the item file come from one reading of the records, the cancellation file from its own
// tables beside them.
std::vector<TTirovaOrderSQLite::TStagedCsv> TTirovaOrderSQLite::StageCsvFiles(const std::vector<TCsvOutput>& outputs)
{
    std::vector<TStagedCsv> staged(outputs.size());
    TSQLiteDatabase* db = nullptr;
    try {
        db = &ReadyForReading();
    } catch (...) {
        for (TStagedCsv& file : staged)
            file.failure = std::current_exception();
        return staged;
    }
    struct TGroup
    {
        std::vector<const TCsvOutput*> outputs;
        std::vector<TStagedCsv*> staged;
    };
    std::vector<TGroup> groups;
    // the group of the first order file and the first item file
    std::optional<std::size_t> shared;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        TGroup* group = nullptr;
        if (outputs[i].kind != TCsvOutput::TKind::ckCancel) {
            if (!shared) {
                shared = groups.size();
                groups.emplace_back();
            }
            TGroup& candidate = groups[*shared];
            if (std::ranges::none_of(candidate.outputs,
                                     [&](const TCsvOutput* output) { return output->kind == outputs[i].kind; }))
                group = &candidate;
        }
        if (group == nullptr)
            group = &groups.emplace_back();
        group->outputs.push_back(&outputs[i]);
        group->staged.push_back(&staged[i]);
    }
    // one group is written through the store's own connection, several through one each
    if (groups.size() == 1) {
        StageCsvGroup(*db, groups.front().outputs, groups.front().staged);
        return staged;
    }
    const auto stage = [&](const TGroup& group) {
        try {
            TSQLiteDatabase reader = OpenReader();
            StageCsvGroup(reader, group.outputs, group.staged);
        } catch (...) {
            for (TStagedCsv* file : group.staged) {
                file->file.reset();
                file->failure = std::current_exception();
            }
        }
    };
    std::vector<std::jthread> threads;
    for (const TGroup& group : groups)
        threads.emplace_back(stage, std::cref(group));
    return staged;
}

// What a file raises is its own: the others of the group go on without it.
void TTirovaOrderSQLite::StageCsvGroup(TSQLiteDatabase& db, std::span<const TCsvOutput* const> outputs,
                                       std::span<TStagedCsv* const> staged) const
{
    std::vector<TStagedCsv*> open;
    std::vector<TCsvOutput::TKind> kinds;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        try {
            staged[i]->file = OpenCsv(outputs[i]->path, outputs[i]->codePage, outputs[i]->isNew);
            WriteHeader(outputs[i]->kind, *staged[i]->file);
            open.push_back(staged[i]);
            kinds.push_back(outputs[i]->kind);
        } catch (...) {
            staged[i]->failure = std::current_exception();
        }
    }
    if (!open.empty()) {
        try {
            if (kinds.front() == TCsvOutput::TKind::ckCancel)
                WriteCancelCsv(db, *open.front()->file);
            else
                WriteOrderAndItemRows(db, kinds, open);
        } catch (...) {
            for (TStagedCsv* file : open) {
                if (!file->failure)
                    file->failure = std::current_exception();
            }
        }
    }
    for (TStagedCsv* file : open) {
        if (!file->failure && !file->file->Flush())
            NoteWriteFailure(*file);
    }
    for (TStagedCsv* file : staged) {
        if (file->failure)
            file->file.reset();
    }
}

void TTirovaOrderSQLite::NoteWriteFailure(TStagedCsv& staged)
{
    try {
        RaiseFailure(u"ファイルの書き込みに失敗しました。", *staged.file);
    } catch (...) {
        staged.failure = std::current_exception();
    }
}

// the header row goes only into a new or empty file
void TTirovaOrderSQLite::WriteHeader(TCsvOutput::TKind kind, TCsvSaveFile& file) const
{
    if (!file.IsNewFile())
        return;
    switch (kind) {
    case TCsvOutput::TKind::ckOrder:
        WriteRow(file, MakeOrderCsvHeader(m_layout.itemChoiceNames, m_layout.deliveryDateTypes, m_layout.fieldOptions));
        break;
    case TCsvOutput::TKind::ckItem:
        WriteRow(file, MakeItemCsvHeader(m_layout.itemChoiceNames, m_layout.fieldOptions));
        break;
    case TCsvOutput::TKind::ckCancel:
        WriteRow(file, MakeCancelCsvHeader());
        break;
    }
}

TSQLiteDatabase& TTirovaOrderSQLite::ReadyForReading()
{
    CommitRecords();
    TSQLiteDatabase& db = Database();
    // only now: while the records go in, the connection has no business with the second file
    if (!m_itemsAttached) {
        AttachItems(db, m_itemFileName);
        m_itemsAttached = true;
    }
    return db;
}

std::vector<TTirovaOrderSQLite::TRowRange> TTirovaOrderSQLite::RecordPieces() const
{
    std::vector<TRowRange> pieces;
    TRowIds after{};
    for (const TRowIds& end : m_pieceEnds) {
        pieces.push_back({after, end});
        after = end;
    }
    TRowIds last;
    last.fill(std::numeric_limits<std::int64_t>::max());
    pieces.push_back({after, last});
    return pieces;
}

void TTirovaOrderSQLite::WriteOrderAndItemRows(TSQLiteDatabase& db, std::span<const TCsvOutput::TKind> kinds,
                                               std::span<TStagedCsv* const> files) const
{
    const auto order = std::ranges::find(kinds, TCsvOutput::TKind::ckOrder) - kinds.begin();
    const auto item = std::ranges::find(kinds, TCsvOutput::TKind::ckItem) - kinds.begin();
    const auto rowsOf = [&](std::vector<std::string>& rows, std::ptrdiff_t file) {
        return file < std::ssize(rows) ? &rows[static_cast<std::size_t>(file)] : nullptr;
    };
    WritePieces(db, files, [&](TSQLiteDatabase& reader, const TRowRange& range, std::vector<std::string>& rows) {
        AppendRows(reader, range, rowsOf(rows, order), rowsOf(rows, item));
    });
}

// A piece is read on a thread of its own, with a connection of its own, and the files are written in the
// order of the pieces as they become ready. A thread begins a piece only when few wait to be written, so the
// rows are never all in memory.
template <typename TAppendRows>
void TTirovaOrderSQLite::WritePieces(TSQLiteDatabase& db, std::span<TStagedCsv* const> files,
                                     TAppendRows appendRows) const
{
    const std::vector<TRowRange> ranges = RecordPieces();
    const auto written = [&](std::size_t file, bool done) {
        if (!done)
            NoteWriteFailure(*files[file]);
        return done;
    };
    if (ranges.size() == 1) {
        std::vector<std::string> rows(files.size());
        appendRows(db, ranges.front(), rows);
        for (std::size_t i = 0; i < files.size(); ++i)
            written(i, files[i]->file->WriteUtf8(rows[i]));
        return;
    }
    struct TPiece
    {
        // the rows in each file's code page
        std::vector<std::string> bytes;
        std::vector<char> encoded;
        std::exception_ptr failure;
        bool ready = false;
    };
    std::vector<TPiece> pieces(ranges.size());
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;
    std::size_t taken = 0;
    bool stop = false;
    const std::size_t readers = std::min(ranges.size(), PieceReaders());
    const auto read = [&] {
        std::optional<TSQLiteDatabase> reader;
        std::vector<std::string> rows(files.size());
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || next == pieces.size() || next < taken + readers + 2; });
                if (stop || next == pieces.size())
                    return;
                index = next++;
            }
            TPiece piece;
            try {
                if (!reader)
                    reader.emplace(OpenReader());
                for (std::string& text : rows)
                    text.clear();
                appendRows(*reader, ranges[index], rows);
                piece.bytes.resize(files.size());
                for (std::size_t i = 0; i < files.size(); ++i)
                    piece.encoded.push_back(files[i]->file->EncodeUtf8(rows[i], piece.bytes[i]));
            } catch (...) {
                piece.failure = std::current_exception();
            }
            piece.ready = true;
            {
                std::lock_guard lock(mutex);
                pieces[index] = std::move(piece);
            }
            changed.notify_all();
        }
    };
    const auto stopReading = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
    };
    std::vector<std::jthread> threads;
    try {
        for (std::size_t i = 0; i < readers; ++i)
            threads.emplace_back(read);
        for (TPiece& piece : pieces) {
            TPiece taking;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return piece.ready; });
                if (piece.failure)
                    std::rethrow_exception(piece.failure);
                taking = std::move(piece);
                ++taken;
            }
            changed.notify_all();
            bool writing = false;
            for (std::size_t i = 0; i < files.size(); ++i) {
                if (!files[i]->failure
                    && written(i, taking.encoded[i] && files[i]->file->WriteEncoded(taking.bytes[i])))
                    writing = true;
            }
            if (!writing)
                break;
        }
    } catch (...) {
        // the readers stop before they are joined
        stopReading();
        throw;
    }
    stopReading();
}

// The rows of the records of the range: with order, a row for each order; with item, a row for each product.
void TTirovaOrderSQLite::AppendRows(TSQLiteDatabase& db, const TRowRange& range, std::string* order,
                                    std::string* item) const
{
    TOrderRows orderRows(db, m_layout, range.after, range.upTo);
    TUtf8CsvRow row;
    TUtf8CsvRow itemRow;
    std::string number;
    std::string wrappingCell;
    const bool deliveryCost = m_layout.fieldOptions.Has(TFieldOptions::foDeliveryCost);
    const bool wrapping = m_layout.fieldOptions.Has(TFieldOptions::foWrapping);
    orderRows.Read(
        [&](const TSQLiteUniTable& orderRow, std::string_view wrappingOfOrder) {
            if (item) {
                number.clear();
                TUtf8CsvRow::AppendCell(number, orderRow.FieldAsUtf8(TOrderRows::ocNumber));
                if (wrapping)
                    wrappingCell = wrappingOfOrder;
            }
            if (!order)
                return;
            row.Clear();
            // number, date, name, reading, post code, address, telephone, e-mail address (as the merge left
            // it), payment, points, delivery method and the delivery date
            for (int column = TOrderRows::ocNumber; column <= TOrderRows::ocDeliveryDate; ++column)
                row.AddCell(orderRow.FieldAsUtf8(column));
            if (m_layout.deliveryDateTypes.contains(TTirovaOrderItem::ddtDay))
                row.AddCell(orderRow.FieldAsUtf8(TOrderRows::ocDeliveryDateDay));
            if (m_layout.deliveryDateTypes.contains(TTirovaOrderItem::ddtTime))
                row.AddCell(orderRow.FieldAsUtf8(TOrderRows::ocDeliveryDateTime));
            if (m_layout.deliveryDateTypes.contains(TTirovaOrderItem::ddtNote))
                row.AddCell(orderRow.FieldAsUtf8(TOrderRows::ocDeliveryDateNote));
            row.AddCell(orderRow.FieldAsUtf8(TOrderRows::ocRemarks));
            row.AddCell(orderRow.FieldAsUtf8(TOrderRows::ocShopName));
            for (const int column : {TOrderRows::ocSubtotal, TOrderRows::ocTax, TOrderRows::ocShippingCost})
                row.AddNumber(orderRow.FieldAsInteger(column));
            if (deliveryCost)
                row.AddNumber(orderRow.FieldAsInteger(TOrderRows::ocDeliveryCost));
            for (const int column : {TOrderRows::ocPointUse, TOrderRows::ocTotal})
                row.AddNumber(orderRow.FieldAsInteger(column));
            if (wrapping)
                row.AddCell(wrappingOfOrder);
        },
        [&](std::string_view product) {
            if (order)
                row.AddCells(product);
            if (!item)
                return;
            itemRow.Clear();
            itemRow.AddCells(number);
            itemRow.AddCells(product);
            if (wrapping)
                itemRow.AddCell(wrappingCell);
            itemRow.End();
            *item += itemRow.Text();
        },
        [&] {
            if (!order)
                return;
            row.End();
            *order += row.Text();
        });
}

void TTirovaOrderSQLite::WriteCancelCsv(TSQLiteDatabase& db, TCsvSaveFile& file)
{
    // the products of a cancellation mail are those of its own row, also when another mail has the same
    // order number
    TSQLiteUniTable cancels = db.GetUniTable(
        u"SELECT rowid, Number, Date, CustomerName, CustomerPost, CustomerAddress, CustomerTel, CustomerEmailAddress, "
        u"PaymentMethod, PointMethod, DeliveryMethod, Remarks, ShopName, Tax, ShippingCost, PointUse, Total FROM "
        u"cancel_orders ORDER BY rowid");
    TSQLiteUniTable products
        = db.GetUniTable(u"SELECT CancelRowId, Name, Price, Amount, Total, CustomerName, CustomerPost, "
                         u"CustomerAddress, CustomerTel FROM cancel_products ORDER BY rowid");
    TUtf8CsvRow row;
    for (; !cancels.Eof(); cancels.Next()) {
        const std::int64_t cancel = cancels.FieldAsInteger(0);
        row.Clear();
        for (int column = 1; column < cancels.FieldCount(); ++column)
            row.AddCell(cancels.FieldAsUtf8(column));
        for (; !products.Eof() && products.FieldAsInteger(0) == cancel; products.Next()) {
            for (int column = 1; column < products.FieldCount(); ++column)
                row.AddCell(products.FieldAsUtf8(column));
        }
        row.End();
        WriteText(file, row.Text());
    }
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
