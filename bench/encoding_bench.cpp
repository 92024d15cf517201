// Detection plus decoding to UTF-16 of a few MB of Japanese mail text, beside a plain glibc iconv of
// the same bytes. Prints MB/s of input; run a Release build.
#include "common/TutilityConversion.h"

#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {
// JIS X 0208 characters only, so that glibc's ISO-2022-JP reads the same bytes.
constexpr std::u16string_view kParagraph
    = u"このたびは当店をご利用いただき、誠にありがとうございます。ご注文内容を確認のうえ、発送の準備を"
      u"進めさせていただきます。\r\n"
      u"[受注番号] 123456-20240105-0012345678\r\n"
      u"[日時] 2024/01/05 09:07:30\r\n"
      u"[注文者] 山田 太郎 (ヤマダ タロウ) 様\r\n"
      u"住所 〒100-0001 東京都千代田区千代田1-1 メゾン千代田 101号室\r\n"
      u"[商品] 北海道産 特選ずわいがに 1kg 冷凍 ギフト包装対応 価格 12,800(円) x 1(個) = 12,800(円)\r\n"
      u"お届け日時のご指定：午前中 配送方法：宅配便 お支払い方法：クレジットカード決済\r\n";
// Kept apart from kParagraph because it holds characters outside JIS X 0208. main adds it only to
// the 50221 text, which is checked by decoding it back and not against iconv.
constexpr std::u16string_view kNecLine = u"①②③ ㈱㈲ Ⅰ Ⅱ ㍉㌔ 髙﨑 ｶﾀｶﾅ\r\n";

// Keeps the shortest of the rounds, since other work on the machine can only make a round slower.
// The start value of 1e9 gives way to the first real time, so rounds must be at least 1.
double Seconds(const std::function<void()>& run, int rounds)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

std::u16string PlainIconv(iconv_t handle, const std::string& bytes)
{
    // One unit per input byte is enough, as a character of these encodings takes at least one byte
    // and gives one unit here; a double-byte kanji needs half of that.
    std::u16string out(bytes.size() + 8, u'\0');
    // The handle is used again for each round, and ISO-2022-JP carries shift state between calls,
    // so the state is reset before each conversion.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPosition = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * 2;
    iconv(handle, &in, &inLeft, &outPosition, &outLeft);
    // outLeft counts bytes and the string counts units: with 10 input bytes out has 18 units, and
    // 16 bytes left over give 18 - 8 = 10 units of text.
    out.resize(out.size() - outLeft / 2);
    return out;
}

void Report(const char* name, const std::string& bytes, const std::function<std::u16string()>& run)
{
    std::size_t units = 0;
    const double seconds = Seconds([&] { units = run().size(); }, 7);
    std::printf("  %-40s %8.1f MB/s  (%zu units)\n", name, bytes.size() / seconds / 1e6, units);
}

void Compare(const char* title, const char* iconvName, TCodePageNumber codePage, const std::string& bytes)
{
    std::printf("%s: %.1f MB\n", title, bytes.size() / 1e6);
    Report("TUtility::ToUnicode (detect + decode)", bytes, [&] { return TUtility::ToUnicode(bytes); });
    Report("TUtility::ToUnicode (code page given)", bytes, [&] { return TUtility::ToUnicode(bytes, codePage); });
    // Naming the byte order keeps iconv from writing a byte order mark, which would spoil the
    // comparison with ToUnicode below.
    iconv_t handle = iconv_open("UTF-16LE", iconvName);
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        std::printf("  glibc iconv %s: not available\n", iconvName);
        return;
    }
    Report((std::string("glibc iconv ") + iconvName).c_str(), bytes, [&] { return PlainIconv(handle, bytes); });
    const bool same = PlainIconv(handle, bytes) == TUtility::ToUnicode(bytes);
    std::printf("  same text as iconv: %s\n", same ? "yes" : "NO");
    iconv_close(handle);
}
} // namespace

int main()
{
    std::u16string text;
    while (text.size() < 2'000'000) {
        text += kParagraph;
    }
    Compare("ISO-2022-JP", "ISO-2022-JP", 50220, TUtility::UnicodeToAnsi(text, 50220));
    Compare("Shift_JIS", "CP932", 932, TUtility::UnicodeToAnsi(text, 932));

    std::u16string withNec;
    while (withNec.size() < 2'000'000) {
        withNec += kParagraph;
        withNec += kNecLine;
    }
    const std::string necBytes = TUtility::UnicodeToAnsi(withNec, 50221);
    std::printf("ISO-2022-JP with NEC and IBM characters and half-width katakana (50221): %.1f MB\n",
                necBytes.size() / 1e6);
    Report("TUtility::ToUnicode (detect + decode)", necBytes, [&] { return TUtility::ToUnicode(necBytes); });
    std::printf("  decodes back to the text: %s\n", TUtility::ToUnicode(necBytes) == withNec ? "yes" : "NO");
    return 0;
}
