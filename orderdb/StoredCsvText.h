#pragma once

#include <string>

class TStoredRecord;
struct TCsvLayout;

// The CSV text of a record, made from its stored rows as the CSV files read them back from the database,
// so that writing the files only copies it: UTF-8, each row ended by CR LF, the cells of CSV text with the
// line feed "\n" inside a cell.
namespace StoredCsvText {
// The order row runs around its e-mail cell, which the address of a mobile-order mail may still replace:
// head (the cells before it, each followed by a comma), the e-mail cell, then tail (a comma and the cells
// after it, the row end included).
struct TOrderText
{
    std::string head;
    std::string tail;
    // the item CSV rows of the order's products
    std::string items;
};

TOrderText Order(const TStoredRecord& record, const TCsvLayout& layout);
// the cancellation CSV row
std::string Cancel(const TStoredRecord& record);
// the e-mail cell of the order row, between head and tail
std::string EmailCell(std::u16string_view email);
} // namespace StoredCsvText
