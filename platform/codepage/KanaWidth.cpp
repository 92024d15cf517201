/*
 * Turns half-width katakana into full-width, one character per call. A table gives the base kana,
 * and arithmetic on its code point joins a following sound mark. The caller advances by consumed,
 * which is 0 when nothing was converted.
 */
#include "platform/codepage/KanaWidth.h"

#include <iterator>

namespace {
// U+FF61..U+FF9F in order
constexpr char16_t kFullWidth[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};
static_assert(std::size(kFullWidth) == 0xFF9F - 0xFF61 + 1);

constexpr char16_t kVoicedMark = 0xFF9E;
constexpr char16_t kSemiVoicedMark = 0xFF9F;

// In this range each kana is followed by its voiced and semi-voiced form, so every third code
// point is a base.
bool HasSemiVoicedForm(char16_t kana)
{
    return kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0; // ハ ヒ フ ヘ ホ
}

bool HasVoicedForm(char16_t kana)
{
    // Small ッ at 0x30C3 breaks the step of two, so the second range starts afresh at 0x30C4.
    return (kana >= 0x30AB && kana <= 0x30C1 && (kana - 0x30AB) % 2 == 0) || // カ .. チ
        (kana >= 0x30C4 && kana <= 0x30C8 && (kana - 0x30C4) % 2 == 0) || // ツ テ ト
        HasSemiVoicedForm(kana);
}
} // namespace

namespace TKanaWidth {
char16_t FullWidthKatakana(std::u16string_view text, std::size_t position, std::size_t& consumed)
{
    consumed = 0;
    if (position >= text.size() || !IsHalfWidthKatakana(text[position])) {
        return 0;
    }
    const char16_t kana = kFullWidth[text[position] - 0xFF61];
    consumed = 1;
    const char16_t next = position + 1 < text.size() ? text[position + 1] : u'\0';
    // ヴ does not follow ウ in Unicode, so kana + 1 would give the wrong character.
    if (next == kVoicedMark && kana == 0x30A6) {
        consumed = 2;
        return 0x30F4; // ヴ
    }
    if (next == kVoicedMark && HasVoicedForm(kana)) {
        consumed = 2;
        return kana + 1;
    }
    if (next == kSemiVoicedMark && HasSemiVoicedForm(kana)) {
        consumed = 2;
        // ハ 0x30CF with the mark gives パ 0x30D1.
        return kana + 2;
    }
    return kana;
}
} // namespace TKanaWidth
