#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The kinds of order mail.
enum class TOrderType : std::uint8_t
{
    mtTirova = 0,
    mtGroupBuy = 1,
    mtPelnor = 2,
    mtTirovaMobile = 3,
    mtTirovaCancel = 4,
    mtTirovaSubscription = 5
};

namespace TOrderTypeUtils {

inline constexpr std::u16string_view SUBJECT_TIROVA = u"【Tirova市場】注文内容ご確認（自動配信メール）";
inline constexpr std::u16string_view SUBJECT_TIROVA_MOBILE = u"【Tirova】注文内容ご確認(携帯)";
inline constexpr std::u16string_view SUBJECT_TIROVA_CANCEL = u"【Tirova市場】ご注文のキャンセルについて";
inline constexpr std::u16string_view SUBJECT_TIROVA_SUBSCRIPTION = u"【Tirova市場】申込ご確認（自動配信メール）";

// What GetOrderType gives for a subject of no known kind; none of the enumerators.
inline constexpr TOrderType UnknownOrderType = static_cast<TOrderType>(-1);

TOrderType GetOrderType(std::u16string_view subject);
std::u16string GetName(TOrderType type);
// the enumerator's name; the empty text for a value that is none of them
std::u16string ToString(TOrderType type);
int ToInt(TOrderType type);
TOrderType ToOrderTypeDef(int value, TOrderType defaultType);
TOrderType ToOrderType(int value);

} // namespace TOrderTypeUtils
