/*
 * Builds, compares, masks and writes out the common part of an order record. A record gets its
 * contents at construction, where the address is reduced to a prefecture and the product list is
 * either cloned or taken over. Comparison, masking and the comma text only read those fields
 * afterwards. Comparison and comma text both dereference the list, so the list given to the
 * constructor must not be null.
 */
#include "order/Torderitem.h"

#include "common/DateTime.h"
#include "common/CommaText.h"
#include "order/OrderCommaText.h"

#include <utility>
#include <algorithm>
#include <cmath>
#include <vector>

namespace OrderItem {
namespace {

// A date-time as its day number and the millisecond of that day.
std::pair<double, std::int64_t> TimeStampOf(double dateTime)
{
    // Splits at the whole day and rounds the rest to milliseconds, so that tiny floating-point
    // differences do not normally make two dates unequal: 45000.25 gives day 45000 and a quarter
    // of a day.
    const double day = std::trunc(dateTime);
    return {day, std::llround(std::fabs(dateTime - day) * double(kMSecsPerDay))};
}

} // namespace

TOrderItem::TOrderItem(TOrderType type, double date, const std::u16string& number, const std::u16string& address,
                       std::int32_t amount, const IProductItemList& items)
    : TOrderItem(type, date, number, address, amount, items.Clone())
{
}

TOrderItem::TOrderItem(TOrderType type, double date, std::u16string number, const std::u16string& address,
                       std::int32_t amount, std::unique_ptr<IProductItemList> items)
    : m_type(type)
    , m_date(date)
    , m_number(std::move(number))
    , m_amount(amount)
    , m_items(std::move(items))
{
    SetPref(address);
}

void TOrderItem::SetPref(const std::u16string& address)
{
    m_pref = PrefectureOf(address);
}

bool TOrderItem::Equals(const TOrderItem& other) const
{
    if (this == &other) {
        return true;
    }
    return m_type == other.m_type && TimeStampOf(m_date) == TimeStampOf(other.m_date) && m_number == other.m_number
        && m_pref == other.m_pref && m_amount == other.m_amount && *m_items == *other.m_items;
}

std::u16string TOrderItem::MaskNumber(const TNumberMask& mask) const
{
    std::u16string number = m_number;
    const std::int64_t length = static_cast<std::int64_t>(number.size());
    // Mode 0 leaves the first 16 characters alone: with 26 characters and Count 4, last is 22, and
    // positions 17 to 22, counted from 1, become asterisks.
    if (mask.Mode == 0) {
        if (length < 17) {
            return number;
        }
        // a negative count would reach past the end: the masking stops at the last character
        const std::int64_t last = std::min(length, std::max<std::int64_t>(0, length - mask.Count));
        for (std::int64_t position = 17; position <= last; ++position) {
            number[static_cast<std::size_t>(position - 1)] = u'*';
        }
    } else if (mask.Mode == 1) {
        // Mode 1 with 10 characters and Count 4 hides indexes 6 to 9; a Count that is zero,
        // negative or above the length leaves the number unmasked.
        if (length < mask.Count || mask.Count <= 0) {
            return number;
        }
        for (std::int64_t position = length - mask.Count; position < length; ++position) {
            number[static_cast<std::size_t>(position)] = u'*';
        }
    }
    return number;
}

std::u16string TOrderItem::ToCommaText() const
{
    // The products go last, one text each, so their varying number does not shift the fields
    // before them.
    std::vector<std::u16string> items{OrderCommaText::Number(TOrderTypeUtils::ToInt(m_type))};
    for (auto& part : OrderCommaText::DateParts(m_date)) {
        items.push_back(std::move(part));
    }
    items.push_back(m_number);
    items.push_back(m_pref);
    items.push_back(OrderCommaText::Number(m_amount));
    for (int i = 0; i < m_items->GetCount(); ++i) {
        items.push_back(m_items->GetItem(i).ToCommaText());
    }
    return TCommaText::ToText(items);
}

std::u16string PrefectureOf(const std::u16string& address)
{
    if (address.empty()) {
        return u"---";
    }
    std::u16string text = address;
    bool found = false;
    // Each suffix is searched for in the text the earlier ones have already cut; 東京都港区 becomes
    // 東京都.
    for (const char16_t suffix : {u'県', u'都', u'府', u'道'}) {
        const auto position = text.find(suffix);
        if (position != std::u16string::npos) {
            text.resize(position + 1);
            found = true;
        }
    }
    return found ? text : u"---";
}

} // namespace OrderItem
