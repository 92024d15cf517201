/*
 * Checks the product items of an order, the lists that own them and the grouping of products into
 * receivers. The helpers Product, Items and List build the input: Product makes one item, Items
 * gathers several into a vector, and List moves that vector into a product list. Equality is
 * tested for both content and class, and address comparisons show that clones and copies hold
 * products of their own.
 */
#include "order/Tproductitemlist.h"
#include "order/Ttirovaproductitemlist.h"
#include "order/Ttirovareceiverlist.h"
#include "platform/regex/Tregex.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace OrderItem;

// Every field without a parameter is fixed, so two products differ only in what the test passes.
// An empty wrapping text means no wrapping item, not an item with an empty name.
std::unique_ptr<TTirovaProductItem> Product(const std::u16string& name, const std::u16string& shipTo = u"",
                                            const std::u16string& wrapping = u"", TChoices choices = {})
{
    std::vector<TTirovaWrappingItem> wrappings;
    if (!wrapping.empty()) {
        wrappings.emplace_back(u"包装", wrapping, 300, 1, 300);
    }
    return std::make_unique<TTirovaProductItem>(name, 100, 1, 100, choices, u"", shipTo, u"", u"", u"", u"", u"",
                                                TTirovaWrappingItemList(wrappings));
}

TTirovaProductItemList List(std::vector<std::unique_ptr<TTirovaProductItem>> items)
{
    return TTirovaProductItemList(std::move(items));
}

// The pointers are pushed one by one because the elements of an initializer list are const, and a
// unique_ptr can't be moved out of it.
template <class... T> std::vector<std::unique_ptr<TTirovaProductItem>> Items(T... items)
{
    std::vector<std::unique_ptr<TTirovaProductItem>> list;
    (list.push_back(std::move(items)), ...);
    return list;
}

TEST(ProductItem, CodeIsTheTextInTheLastParentheses)
{
    struct TCase
    {
        std::u16string name;
        std::u16string code;
    };
    // The closing parenthesis must be the very last character, so a trailing blank already leaves
    // the code empty. Full-width parentheses don't count.
    const TCase cases[] = {
        {u"商品 (A-100)", u"A-100"}, {u"商品 (X)(B-2)", u"B-2"}, {u"商品 ()", u""},
        {u"商品 (A-100) ", u""},     {u"商品（A-100）", u""},    {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(Product(c.name)->GetCode(), c.code);
    }
}

TEST(ProductItem, CodeIsWhatTheCodePatternCaptures)
{
    // The regular expression is the yardstick for GetCode on awkward names. The captured text may
    // hold closing parentheses but no opening one: "a(b(c)d)" gives "c)d" and "A (B) C)" gives "B)
    // C". No match and an empty capture both mean an empty code.
    const TRegEx pattern(u".*\\(([^\\(]*)\\)$");
    for (const std::u16string name : {u"A (B) C)", u"((x))", u"(a\n)", u")", u"(", u"a)b)", u"x (y)\n", u"(a\nb)",
                                      u"a(b(c)d)", u"()()", u"x (\u3000)"}) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const TRegExMatch match = pattern.Match(name);
        EXPECT_EQ(Product(name)->GetCode(), match.Success ? match.Groups[1] : u"");
    }
}

TEST(ProductItem, EqualityLooksAtEveryFieldAndTheClass)
{
    EXPECT_TRUE(*Product(u"A", u"", u"", {{u"色", u"赤"}, {u"柄", u"無地"}})
                == *Product(u"A", u"", u"", {{u"色", u"赤"}, {u"柄", u"無地"}}));
    // The same choices in another order make a different product.
    EXPECT_FALSE(*Product(u"A", u"", u"", {{u"色", u"赤"}, {u"柄", u"無地"}})
                 == *Product(u"A", u"", u"", {{u"柄", u"無地"}, {u"色", u"赤"}}));
    EXPECT_TRUE(*Product(u"A") != *Product(u"A", u"", u"花"));
    // Both operand orders are tested, since a comparison that looked only at the base class's
    // fields would find the equal names and return true.
    EXPECT_FALSE(TProductItem(u"A") == *Product(u"A"));
    EXPECT_FALSE(*Product(u"A") == TProductItem(u"A"));
    EXPECT_TRUE(TProductItem(u"A") == TProductItem(u"A"));
    EXPECT_FALSE(TTirovaCancelProductItem(u"A", u"", u"", u"", u"", u"", u"", u"") == TProductItem(u"A"));
}

TEST(ProductItemList, GetItemChecksItsIndex)
{
    const TTirovaProductItemList list = List(Items(Product(u"A"), Product(u"B")));
    EXPECT_EQ(list.GetItem(1).GetName(), u"B");
    EXPECT_THROW(list.GetItem(2), std::out_of_range);
    EXPECT_THROW(list.GetItem(-1), std::out_of_range);
    EXPECT_THROW(TTirovaProductItemList().GetItem(0), std::out_of_range);
    // EXPECT_THROW sees only the type of the exception, so the call is repeated here to compare
    // its text. The check above already makes sure that this call throws.
    try {
        list.GetItem(2);
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
}

TEST(ProductItemList, EqualityNeedsTheSameListClass)
{
    // Both lists are empty, so only their class can make them unequal.
    EXPECT_FALSE(TTirovaProductItemList() == TTirovaCancelProductItemList());
    EXPECT_FALSE(TProductItemList() == TTirovaProductItemList());
    EXPECT_TRUE(TTirovaProductItemList() == TTirovaProductItemList());
    EXPECT_TRUE(TProductItemList({u"A"}) == TProductItemList({u"A"}));
    EXPECT_FALSE(TProductItemList({u"A"}) == TProductItemList({u"A", u"B"}));
    EXPECT_EQ(TProductItemList(std::vector<std::u16string>{}).GetCount(), 0);
}

TEST(ProductItemList, CloneIsEqualAndOutlivesTheList)
{
    auto list = std::make_unique<TTirovaProductItemList>(List(Items(Product(u"A"), Product(u"B", u"X", u"花"))));
    const auto clone = list->Clone();
    EXPECT_TRUE(*clone == *list);
    EXPECT_NE(&clone->GetItem(0), &list->GetItem(0));
    // The original is destroyed before the clone is read, so a clone that merely pointed at the
    // original's products would fail here.
    list.reset();
    EXPECT_EQ(clone->GetItem(1).GetName(), u"B");
    const auto names = TProductItemList({u"A", u"B"});
    const auto namesClone = names.Clone();
    EXPECT_TRUE(*namesClone == names);
    EXPECT_NE(dynamic_cast<const TProductItemList*>(namesClone.get()), nullptr);
}

// Products given as (name, ship-to, wrapping); the groups as (ship-to, product names, wrapping names).
struct TReceiverCase
{
    const char* name;
    std::vector<std::tuple<std::u16string, std::u16string, std::u16string>> products;
    std::vector<std::tuple<std::u16string, std::vector<std::u16string>, std::vector<std::u16string>>> groups;
};

// A ship-to name opens a group, and products without one join the group before them; those ahead
// of the first name form a group with an empty name. In each row the wrappings of a group equal
// those of its last product: "a" is listed for X while A stands alone, but no longer once B
// follows without a wrapping.
const TReceiverCase kReceiverCases[] = {
    {"empty", {}, {}},
    {"two_groups",
     {{u"A", u"X", u""}, {u"B", u"", u"b"}, {u"C", u"Y", u""}, {u"D", u"", u"d"}},
     {{u"X", {u"A", u"B"}, {u"b"}}, {u"Y", {u"C", u"D"}, {u"d"}}}},
    {"no_ship_to", {{u"A", u"", u""}, {u"B", u"", u"b"}}, {{u"", {u"A", u"B"}, {u"b"}}}},
    {"ship_to_later", {{u"A", u"", u""}, {u"B", u"X", u""}}, {{u"", {u"A"}, {}}, {u"X", {u"B"}, {}}}},
    {"every_product_its_own",
     {{u"A", u"X", u"a"}, {u"B", u"Y", u"b"}},
     {{u"X", {u"A"}, {u"a"}}, {u"Y", {u"B"}, {u"b"}}}},
    {"first_wrapping_stays_with_its_product", {{u"A", u"X", u"a"}, {u"B", u"", u""}}, {{u"X", {u"A", u"B"}, {}}}},
};

TEST(TirovaReceiverList, GroupsProductsByShipTo)
{
    for (const auto& c : kReceiverCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TTirovaProductItem>> items;
        for (const auto& [name, shipTo, wrapping] : c.products) {
            items.push_back(Product(name, shipTo, wrapping));
        }
        const TTirovaReceiverList receivers(List(std::move(items)));
        // The counts are asserted, not just expected, because the loops below index by the
        // expected sizes and would run past the end of a shorter list.
        ASSERT_EQ(receivers.GetCount(), static_cast<int>(c.groups.size()));
        for (std::size_t g = 0; g < c.groups.size(); ++g) {
            const auto& [shipTo, names, wrappings] = c.groups[g];
            const TTirovaReceiver& receiver = receivers.Items()[g];
            EXPECT_EQ(receiver.GetCustomerName(), shipTo);
            ASSERT_EQ(receiver.GetProducts().GetCount(), static_cast<int>(names.size()));
            for (std::size_t p = 0; p < names.size(); ++p) {
                EXPECT_EQ(receiver.GetProducts().GetItem(static_cast<int>(p)).GetName(), names[p]);
            }
            ASSERT_EQ(receiver.GetWrappings().GetCount(), static_cast<int>(wrappings.size()));
            for (std::size_t w = 0; w < wrappings.size(); ++w) {
                EXPECT_EQ(receiver.GetWrappings().Items()[w].GetName(), wrappings[w]);
            }
        }
    }
}

TEST(TirovaReceiverList, CopiesOwnTheirProducts)
{
    const TTirovaProductItemList products = List(Items(Product(u"A", u"X")));
    const TTirovaReceiverList receivers(products);
    const TTirovaReceiverList copy(receivers);
    EXPECT_TRUE(copy == receivers);
    // Together with the next check this shows two separate copies: receivers don't share products
    // with the list they were built from, nor with their own copy.
    EXPECT_NE(&copy.Items()[0].GetProducts().GetItem(0), &receivers.Items()[0].GetProducts().GetItem(0));
    EXPECT_NE(&receivers.Items()[0].GetProducts().GetItem(0), &products.GetItem(0));
    EXPECT_FALSE(copy == TTirovaReceiverList(List(Items(Product(u"A", u"Z")))));
}

TEST(TirovaWrappingItemList, OrderMatters)
{
    const TTirovaWrappingItem a(u"k", u"a", 1, 1, 1);
    const TTirovaWrappingItem b(u"k", u"b", 1, 1, 1);
    EXPECT_TRUE(TTirovaWrappingItemList({a, b}) == TTirovaWrappingItemList({a, b}));
    EXPECT_TRUE(TTirovaWrappingItemList({a, b}) != TTirovaWrappingItemList({b, a}));
    // Each item is a comma text in itself, so it is quoted as one element of the outer comma text.
    EXPECT_EQ(TTirovaWrappingItemList({a, b}).ToCommaText(), u"\"k,a,1,1,1\",\"k,b,1,1,1\"");
}

} // namespace
