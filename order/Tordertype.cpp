/*
 * Recognises the kind of an order mail from its subject and converts kinds to names and numbers
 * through one table. GetOrderType can return a value that has no row in the table; the name
 * functions answer it with an empty text, ToInt with 0.
 */
#include "order/Tordertype.h"

#include "platform/regex/Tregex.h"

#include <array>

namespace TOrderTypeUtils {
namespace {

struct TOrderTypeNames
{
    std::u16string_view name;
    std::u16string_view enumerator;
};

// Indexed by the enumerator's value, so each row must stand at the position of its enumerator.
constexpr std::array<TOrderTypeNames, 6> kNames = {{
    {u"Tirova市場", u"mtTirova"},
    {u"Tirova共同購入", u"mtGroupBuy"},
    {u"Pelnor! ショッピング", u"mtPelnor"},
    {u"Tirova市場(携帯)", u"mtTirovaMobile"},
    {u"Tirova市場(キャンセル)", u"mtTirovaCancel"},
    {u"Tirova予約購入", u"mtTirovaSubscription"},
}};

// UnknownOrderType is 255 in the one-byte enumeration and fails this test, which keeps the lookups
// inside the table.
bool IsKnown(TOrderType type)
{
    return static_cast<std::size_t>(type) < kNames.size();
}

} // namespace

TOrderType GetOrderType(std::u16string_view subject)
{
    if (subject.starts_with(SUBJECT_TIROVA)) {
        return TOrderType::mtTirova;
    }
    if (subject.starts_with(SUBJECT_TIROVA_MOBILE)) {
        return TOrderType::mtTirovaMobile;
    }
    if (subject.starts_with(SUBJECT_TIROVA_CANCEL)) {
        return TOrderType::mtTirovaCancel;
    }
    // Built once, on the first call that gets past the fixed subjects; at least one character must
    // follow ご注文.
    static const TRegEx pelnorStore(u"ストア「.+」でのご注文.+");
    if (pelnorStore.IsMatch(subject)) {
        return TOrderType::mtPelnor;
    }
    return UnknownOrderType;
}

std::u16string GetName(TOrderType type)
{
    return IsKnown(type) ? std::u16string(kNames[static_cast<std::size_t>(type)].name) : std::u16string();
}

std::u16string ToString(TOrderType type)
{
    return IsKnown(type) ? std::u16string(kNames[static_cast<std::size_t>(type)].enumerator) : std::u16string();
}

// An unknown kind becomes 0, which ToOrderType reads back as mtTirova.
int ToInt(TOrderType type)
{
    return IsKnown(type) ? static_cast<int>(type) : 0;
}

TOrderType ToOrderTypeDef(int value, TOrderType defaultType)
{
    return value >= 0 && value < static_cast<int>(kNames.size()) ? static_cast<TOrderType>(value) : defaultType;
}

TOrderType ToOrderType(int value)
{
    return ToOrderTypeDef(value, TOrderType::mtTirova);
}

} // namespace TOrderTypeUtils
