/*
 * Keeps one product line as a plain value, filled by the constructor and then compared, cloned or
 * written out as comma text. No method here changes the fields, so calls may come in any order.
 * Comparison and cloning go through IProductItem, which lets a list handle its items by that
 * interface. The comma text nests the choices and the wrappings as single fields inside the row.
 */
#include "order/Ttirovaproductitem.h"

#include "common/CommaText.h"
#include "order/OrderCommaText.h"

#include <utility>

namespace OrderItem {

// Seven texts of the same type follow the choices, so two swapped arguments still compile.
TTirovaProductItem::TTirovaProductItem(std::u16string name, std::int32_t price, std::int32_t amount, std::int32_t total,
                                       TChoices choices, std::u16string acquisitionPoint, std::u16string customerName,
                                       std::u16string customerYomi, std::u16string customerPost,
                                       std::u16string customerAddress, std::u16string customerTel,
                                       std::u16string customerGift, TTirovaWrappingItemList wrappings)
    : m_name(std::move(name))
    , m_price(price)
    , m_amount(amount)
    , m_total(total)
    , m_choices(std::move(choices))
    , m_customerName(std::move(customerName))
    , m_customerYomi(std::move(customerYomi))
    , m_customerPost(std::move(customerPost))
    , m_customerAddress(std::move(customerAddress))
    , m_customerTel(std::move(customerTel))
    , m_customerGift(std::move(customerGift))
    , m_acquisitionPoint(std::move(acquisitionPoint))
    , m_wrappings(std::move(wrappings))
{
}

bool TTirovaProductItem::Equals(const IProductItem& other) const
{
    // The pointer form of the cast gives null for an item of another class, so a mixed comparison
    // ends as false instead of throwing.
    const auto* item = dynamic_cast<const TTirovaProductItem*>(&other);
    if (item == nullptr) {
        return false;
    }
    return m_name == item->m_name && m_price == item->m_price && m_amount == item->m_amount && m_total == item->m_total
        && m_choices == item->m_choices && m_customerName == item->m_customerName
        && m_customerYomi == item->m_customerYomi && m_customerPost == item->m_customerPost
        && m_customerAddress == item->m_customerAddress && m_customerTel == item->m_customerTel
        && m_customerGift == item->m_customerGift && m_acquisitionPoint == item->m_acquisitionPoint
        && m_wrappings == item->m_wrappings;
}

std::unique_ptr<IProductItem> TTirovaProductItem::Clone() const
{
    return std::make_unique<TTirovaProductItem>(*this);
}

// What ".*\(([^\(]*)\)$" captures, without the back-tracking that a long name would cost.
std::u16string TTirovaProductItem::GetCode() const
{
    // Trimming the view changes only its length; m_name stays as it is.
    std::u16string_view name = m_name;
    if (name.ends_with(u'\n')) {
        name.remove_suffix(1); // "$" also matches before a last line feed
    }
    if (!name.ends_with(u')')) {
        return {};
    }
    name.remove_suffix(1);
    // The last opening parenthesis counts: Shirt (red) (A-12) gives A-12, while A-12) without an
    // opening one gives an empty text.
    const auto open = name.rfind(u'(');
    return open == std::u16string_view::npos ? std::u16string() : std::u16string(name.substr(open + 1));
}

std::u16string TTirovaProductItem::ToCommaText() const
{
    std::vector<std::u16string> choices;
    choices.reserve(m_choices.size());
    for (const auto& [name, value] : m_choices) {
        choices.push_back(TCommaText::ToText({name, value}));
    }
    // The row has fourteen fields whatever the number of choices: each pair was made one text
    // above, and those texts are joined here into one field.
    return TCommaText::ToText({u"2", m_name, OrderCommaText::Number(m_price), OrderCommaText::Number(m_amount),
                               OrderCommaText::Number(m_total), m_customerName, m_customerYomi, m_customerPost,
                               m_customerAddress, m_customerTel, m_customerGift, m_acquisitionPoint,
                               TCommaText::ToText(choices), m_wrappings.ToCommaText()});
}

} // namespace OrderItem
