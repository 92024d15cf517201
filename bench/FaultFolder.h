/*
 * Builds mails as UTF-8 text from pseudo-random choices, then encodes them and damages some on the
 * way to disk. Write takes each file from Next, which wraps a mail of Make in headers, a charset
 * and a transfer encoding, while WriteText stores the bodies of Make without headers. Make draws
 * the kind of mail and fills most of them through OrderBody or CancelBody, which share Products
 * for the priced lines. The choices come from the writer's one TRandom, so adding, dropping or
 * moving a draw changes the mails after it.
 */
#pragma once

// A folder of N EML files that meet the run's hard cases, the same on every call: orders with one to
// thirty products, item choices, wrappings and several destinations; the same order number twice; mobile
// -order mails before and after their order; cancellations, also of a number cancelled before; unknown
// subjects, order and cancellation mails cut short, bytes that are no mail, broken MIME, mails without a
// date or dated outside January 2024; in ISO-2022-JP, Shift_JIS with the characters of Windows-31J, EUC-JP
// and UTF-8 (Base64, quoted-printable, 8 bit), with characters that the code page 932 maps apart. Also as
// the files of a text folder.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace TFaultFolder {
namespace fs = std::filesystem;

// the same numbers on every machine
class TRandom
{
public:
    explicit TRandom(std::uint64_t seed)
        : m_state(seed)
    {
    }
    // 0 to bound - 1
    int Below(int bound)
    {
        // The product wraps modulo 2^64. The low bits of such a generator repeat quickly, so the
        // top 31 are used, which also fit an int. The bound must be above zero, since it divides.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((m_state >> 33) % static_cast<std::uint64_t>(bound));
    }
    template <typename T> const T& Pick(const std::vector<T>& items)
    {
        // An empty vector would make the bound zero, so the caller must rule it out; the result
        // refers into the vector.
        return items[Below(static_cast<int>(items.size()))];
    }

private:
    std::uint64_t m_state;
};

// The UTF-8 text in the charset; a character the charset lacks becomes "?".
inline std::string Encode(const std::string& text, const char* charset)
{
    iconv_t cd = ::iconv_open(charset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string out;
    char buffer[4096];
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (true) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t done = ::iconv(cd, inLeft > 0 ? &in : nullptr, &inLeft, &to, &toLeft);
        out.append(buffer, to);
        if (done != static_cast<std::size_t>(-1)) {
            if (inLeft == 0)
                break;
            continue;
        }
        // The buffer was full: its content is already in out and iconv has moved in and inLeft on,
        // so the next round continues with an empty buffer.
        if (errno == E2BIG)
            continue;
        // a character the charset lacks, or a cut sequence: pass over one UTF-8 character
        out += '?';
        // iconv stops at the start of the character it cannot convert, so the lead byte and its
        // continuation bytes are passed together: a four-byte emoji leaves one "?", not four.
        std::size_t skip = 1;
        while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
            ++skip;
        in += skip;
        inLeft -= skip;
        if (inLeft == 0) {
            char* flushTo = buffer;
            std::size_t flushLeft = sizeof buffer;
            ::iconv(cd, nullptr, nullptr, &flushTo, &flushLeft);
            out.append(buffer, flushTo);
            break;
        }
    }
    ::iconv_close(cd);
    return out;
}

// Turns each three bytes into four digits and breaks the lines at lineLength columns; 0 keeps the
// result on one line, as EncodedWord needs for a header.
inline std::string Base64(const std::string& bytes, std::size_t lineLength = 76)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes missing from the last group count as zero bits and their digits become "=": the
        // single byte "A" gives "QQ==".
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[group >> 18 & 63];
        out += digits[group >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[group & 63] : '=';
        column += 4;
        // A break is added only when more bytes follow, so the result does not end with one: 57
        // bytes fill a line of 76, and the 58th starts the next.
        if (lineLength > 0 && column >= lineLength && i + 3 < bytes.size()) {
            out += '\n';
            column = 0;
        }
    }
    return out;
}

inline std::string QuotedPrintable(const std::string& bytes)
{
    std::string out;
    std::size_t column = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += '\n';
            column = 0;
            continue;
        }
        char piece[4] = {c, 0, 0, 0};
        if (byte >= 128 || c == '=')
            std::snprintf(piece, sizeof piece, "=%02X", byte);
        // Content stops at column 75 to leave the 76th for the "=" of a soft break; a piece goes
        // over whole, so an escape such as "=E3" is not split.
        if (column + std::char_traits<char>::length(piece) > 75) {
            out += "=\n";
            column = 0;
        }
        out += piece;
        column += std::char_traits<char>::length(piece);
    }
    return out;
}

struct TCharset
{
    const char* name; // as the mail declares it; empty: no charset parameter
    const char* iconvName;
    const char* transfer; // 7bit, 8bit, base64, quoted-printable
    bool wide; // has the characters beyond JIS X 0208
};

// Pick gives each row the same chance, so the repeated ISO-2022-JP row gets two mails in ten. The
// wide flag lets Make use kWideNames; what the charset lacks even so, such as the emoji in CP932,
// becomes "?".
inline const std::vector<TCharset> kCharsets{
    {"ISO-2022-JP", "ISO-2022-JP", "7bit", false},
    {"ISO-2022-JP", "ISO-2022-JP", "7bit", false},
    {"", "ISO-2022-JP", "7bit", false},
    {"Shift_JIS", "CP932", "base64", true},
    {"Shift_JIS", "SHIFT_JIS", "8bit", false},
    {"Windows-31J", "CP932", "8bit", true},
    {"EUC-JP", "EUC-JP", "8bit", false},
    {"UTF-8", "UTF-8", "base64", true},
    {"UTF-8", "UTF-8", "quoted-printable", true},
    {"utf-8", "UTF-8", "8bit", true},
};

// Names with the characters that Windows-31J and Unicode map apart (wave dash, minus, double vertical
// line, cent, pound, not sign), NEC and IBM extensions, half-width kana and a character beyond CP932.
inline const std::vector<std::string> kPlainNames{"山田 太郎", "鈴木 一郎", "佐藤 花子", "渡辺 次郎"};
inline const std::vector<std::string> kWideNames{"髙橋 ①郎",  "㈱テスト 様方",  "𠮷田 ～子",
                                                 "ｽｽﾞｷ ｲﾁﾛｳ", "高田−花子",      "中村‖三郎",
                                                 "¢£¬ 店",    "〜波ダッシュ〜", "😀 絵文字"};
inline const std::vector<std::string> kProducts{"タオル",     "ギフトセット A", "お菓子詰め合わせ \"特選\", 20個入",
                                                "マグカップ", "ハンカチ 3枚組", "コーヒー豆 200g"};
inline const std::vector<std::string> kChoices{"色:赤", "色:青", "サイズ:L", "サイズ:M", "素材:綿", "のし:無地"};
inline const std::vector<std::string> kWrappings{"(包装紙:花柄)", "(リボン:赤)", "(袋:紙袋)"};

// The commas go in from the right and the sign last, so that it is not counted as a digit: 1234567
// gets them at 4, then 1, giving 1,234,567.
inline std::string Yen(int value)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return (value < 0 ? "-" : "") + digits;
}

// The last part alone makes the number unique; month and day follow from it and stay valid, as the
// day ends at 28. Order 29 gives 223344-20240202-0000000029.
inline std::string Number(int order)
{
    char text[40];
    std::snprintf(text, sizeof text, "223344-2024%02d%02d-%010d", 1 + order % 2, 1 + order % 28, order);
    return text;
}

// A mail date from 28 December 2023 to 3 February 2024, near the month's ends more often.
inline std::string MailDate(TRandom& random)
{
    static const char* const days[] = {"Thu, 28 Dec 2023", "Sun, 31 Dec 2023", "Mon, 1 Jan 2024", "Mon, 15 Jan 2024",
                                       "Sat, 20 Jan 2024", "Wed, 31 Jan 2024", "Thu, 1 Feb 2024", "Sat, 3 Feb 2024"};
    // The zones move some mails into another day or month: 31 January 20:00 -0500 is 1 February
    // 10:00 +0900.
    static const char* const zones[] = {"+0900", "+0000", "-0500"};
    char text[64];
    std::snprintf(text, sizeof text, "%s %02d:%02d:%02d %s", days[random.Below(8)], random.Below(24), random.Below(60),
                  random.Below(60), zones[random.Below(3)]);
    return text;
}

struct TMail
{
    std::string subject;
    std::string to = "taro.yamada@example.jp";
    std::string body; // UTF-8
    std::string date; // empty: no Date header
};

// The generator and the counters carry on between calls, so a second call on the same writer goes
// on with later numbers; an equal folder needs a new writer with the same count and seed.
class TWriter
{
public:
    TWriter(int count, std::uint64_t seed)
        : m_random(seed)
        , m_count(count)
    {
    }

    void Write(const fs::path& folder)
    {
        // Everything in the folder is deleted first, so the path must not name one with files to
        // keep.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (int i = 0; i < m_count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%06d.eml", i);
            std::ofstream(folder / name, std::ios::binary) << Next();
        }
    }

    // The same kinds of mails as the text files of a text folder: the subject and a number as the file's
    // name, the body in one of the code pages, the mail's day as its last change.
    void WriteText(const fs::path& folder)
    {
        static const char* const pages[] = {"CP932", "UTF-8", "EUC-JP", "ISO-2022-JP", "SHIFT_JIS"};
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (int i = 0; i < m_count; ++i) {
            const int page = m_random.Below(5);
            // The first two pages, CP932 and UTF-8, are the ones that may get the wide names, so
            // the order of the list matters.
            const TMail mail = Make(page < 2);
            char number[16];
            std::snprintf(number, sizeof number, " %06d", i);
            // The number keeps files with the same subject apart. The subject becomes part of a
            // path, so none may hold a slash.
            const fs::path file = folder / (mail.subject + number);
            std::ofstream(file, std::ios::binary) << Encode(mail.body, pages[page]);
            // from 28 December 2023 to 3 February 2024
            const timespec day{1703721600 + 86400 * m_random.Below(38) + m_random.Below(86400), 0};
            // Access time and modification time, in the order utimensat takes them; the stream
            // above is closed by then, so no later write moves them.
            const timespec times[2] = {day, day};
            ::utimensat(AT_FDCWD, file.c_str(), times, 0);
        }
    }

private:
    // Even a wide charset takes a plain name half the time. For a narrow one the && stops before
    // the first draw.
    std::string Name(bool wide) { return m_random.Pick(wide && m_random.Below(2) == 0 ? kWideNames : kPlainNames); }

    std::string Destination(bool wide)
    {
        std::string text = "[送付先]   " + Name(wide)
            + " (ヤマダ ハナコ) 様\n           〒530-0001 大阪府大阪市北区梅田1-"
            + std::to_string(m_random.Below(9) + 1) + "\n           (TEL) 06-1111-2222\n";
        if (m_random.Below(3) == 0)
            text += "           (のし) 御祝\n";
        return text;
    }

    // products, each with its choices, then the wrappings; the sum of their prices
    std::string Products(int products, int& sum, bool cancel)
    {
        // Adds to sum and does not reset it, so OrderBody can run up one total over two
        // destinations. With cancel the price line has full-width brackets and signs, and points
        // and wrappings are left out.
        std::string text;
        for (int p = 0; p < products; ++p) {
            if (p > 0)
                text += "----------\n";
            text += m_random.Pick(kProducts) + " (P-" + std::to_string(m_random.Below(100)) + ")\n";
            for (int c = m_random.Below(products > 10 ? 5 : 3); c > 0; --c)
                text += m_random.Pick(kChoices) + "\n";
            // Prices are multiples of 100, from 100 to 3,000, so the tenth taken as tax needs no
            // rounding.
            const int price = 100 * (1 + m_random.Below(30));
            const int quantity = 1 + m_random.Below(3);
            sum += price * quantity;
            if (cancel)
                text += "価格  " + Yen(price) + "（円） × " + std::to_string(quantity) + "（個） ＝ "
                    + Yen(price * quantity) + "（円）\n";
            else
                text += "価格  " + Yen(price) + "(円) x " + std::to_string(quantity) + "(個) = " + Yen(price * quantity)
                    + "(円)\n";
            if (!cancel && m_random.Below(3) == 0)
                text += "獲得ポイント " + std::to_string(m_random.Below(50)) + "\n";
        }
        for (int w = cancel ? 0 : m_random.Below(products > 10 ? 6 : 3); w > 0; --w) {
            const int price = 100 * (1 + m_random.Below(3));
            sum += price;
            text += "[ラッピング]\n" + m_random.Pick(kWrappings) + "\n価格  " + Yen(price)
                + "(円) x 1(個) = " + Yen(price) + "(円)\n";
        }
        return text;
    }

    std::string OrderBody(const std::string& number, int products, bool wide)
    {
        const std::string name = Name(wide);
        std::string text = name + " 様\n\nこのたびはご注文ありがとうございます。\n[受注番号] " + number
            + "\n[日時]     2024-01-" + std::to_string(10 + m_random.Below(20)) + " 09:58:12\n[注文者]   " + name
            + " (ヤマダ タロウ) 様\n           〒100-0001 東京都千代田区千代田1-1\n"
              "           (TEL) 03-1234-5678\n[支払方法] "
            + (m_random.Below(2) ? "代金引換" : "銀行振込") + "\n[ポイント利用方法] 一部利用\n[配送方法] 宅配便\n";
        if (m_random.Below(2) == 0)
            text += "[配送日時指定]\n1月20日(土)\n" + std::string(m_random.Below(2) ? "午前中\n" : "")
                + (m_random.Below(2) ? "不在時は宅配ボックスへ\n" : "");
        text += "[備考]\n  " + std::string(m_random.Below(2) ? "のし紙をお願いします。" : "")
            + "\n[ショップ名] テストショップ\n";
        int sum = 0;
        // Only an order of two or more products can have two destinations, one time in four; the
        // second gets a single product and the first the rest, so 4 splits into 3 and 1.
        const int destinations = products > 1 && m_random.Below(4) == 0 ? 2 : 1;
        for (int d = 0; d < destinations; ++d) {
            text += "==========\n";
            if (m_random.Below(5) > 0)
                text += Destination(wide);
            text += "[商品]\n" + Products(d == 0 ? products - destinations + 1 : 1, sum, false);
        }
        const int tax = sum / 10;
        const int shipping = 100 * m_random.Below(10);
        const bool cod = m_random.Below(2) == 0;
        const int points = 10 * m_random.Below(10);
        text += "*********************************************************************\n小計 " + Yen(sum)
            + "(円)\n消費税 " + Yen(tax) + "(円)\n送料 " + Yen(shipping) + "(円)\n";
        if (cod)
            text += "代引料 330(円)\n";
        // The parts and the total agree: 3,000 with tax 300, shipping 500, fee 330 and 50 points
        // gives 4,080. The points are printed as a negative amount.
        text += "ポイント利用 " + Yen(-points) + "(円)\n合計 " + Yen(sum + tax + shipping + (cod ? 330 : 0) - points)
            + "(円)\n*********************************************************************\n"
              "ご利用ありがとうございました。\n";
        return text;
    }

    std::string CancelBody(const std::string& number, bool wide)
    {
        const std::string name = Name(wide);
        int sum = 0;
        // Products fills sum, so it must run before the text below uses it. The goods are drawn
        // afresh: only the number ties the cancellation to its order.
        const std::string products = Products(1 + m_random.Below(4), sum, true);
        // The fixed 1,100 is shipping 1,200 less 100 points: goods of 2,000 give tax 200 and a
        // total of 3,300.
        return name + " 様\n下記のご注文をキャンセルいたしました。\n[受付番号] " + number + "\n[受付日時] 2024/01/"
            + std::to_string(10 + m_random.Below(20)) + " 10:00\n[注文者] " + name
            + " 様\n            〒100-0001\n            東京都千代田区千代田1-1\n            (TEL) 03-1234-5678\n"
              "[支払方法]  代金引換\n[ポイント利用方法] 利用しない\n[配送方法] 宅配便\n[備考]\n  なし\n"
              "[ショップ名] テストショップ\n==========\n[送付先] "
            + Name(wide)
            + " 様\n            〒 530-0001\n            大阪府大阪市北区梅田1-1\n            (TEL) 06-1111-2222\n"
              "[商品]\n"
            + products + "********************************************************************\n税額計 " + Yen(sum / 10)
            + "（円） 送料計 1,200（円）\nポイント利用 -100（円）\n合計 " + Yen(sum + sum / 10 + 1100) + "（円）\n";
    }

    std::string EarlierNumber()
    {
        // Picks among the last 40 numbers issued: after 100 orders, 60 to 99. Before the first
        // order it gives number 0, which the first order then takes.
        return m_orders == 0 ? Number(0) : Number(m_orders - 1 - m_random.Below(std::min(m_orders, 40)));
    }

    static inline const std::string kOrderSubject = "【Tirova市場】注文内容ご確認（自動配信メール）";
    static inline const std::string kMobileSubject = "【Tirova】注文内容ご確認(携帯)";
    static inline const std::string kCancelSubject = "【Tirova市場】ご注文のキャンセルについて";

    // the mail of the next kind, as text
    TMail Make(bool wide)
    {
        TMail mail;
        mail.date = MailDate(m_random);
        // The tests below are upper limits tried in order, so a kind's share is the distance
        // between two of them: of 100, 45 are new orders, 5 repeat a number, 14 are mobile mails,
        // 10 cancellations, 4 other subjects, 4 cut, 6 large, 4 without a usable date and the last
        // 8 ordinary orders.
        const int kind = m_random.Below(100);
        if (kind < 45) {
            mail.subject = kOrderSubject;
            mail.body = OrderBody(Number(m_orders++), 1 + m_random.Below(4), wide);
        } else if (kind < 50) {
            mail.subject = kOrderSubject; // the same number again
            // The number repeats but the content is drawn again, so the two orders need not agree.
            mail.body = OrderBody(EarlierNumber(), 1 + m_random.Below(3), wide);
        } else if (kind < 60 || kind < 64) {
            // Kinds 50 to 59 refer back, 60 to 63 ahead: with numbers 0 to 99 issued, the latter
            // name order 100, 101 or 102.
            mail.subject = kMobileSubject;
            mail.to = "taro-mobile" + std::to_string(m_random.Below(5)) + "@example.ne.jp";
            // after its order, or before the order that comes a few mails later
            const std::string number = kind < 60 ? EarlierNumber() : Number(m_orders + m_random.Below(3));
            mail.body = Name(wide) + " 様\nご注文ありがとうございます。\n[受注番号] " + number + "\n";
        } else if (kind < 74) {
            mail.subject = kCancelSubject;
            std::string number = EarlierNumber();
            // The list must hold something before Pick may draw from it. A number cancelled twice
            // is stored twice and so comes up more often.
            if (!m_cancelled.empty() && m_random.Below(4) == 0)
                number = m_random.Pick(m_cancelled); // cancelled before
            m_cancelled.push_back(number);
            mail.body = CancelBody(number, wide);
        } else if (kind < 78) {
            // The body still names an order, so the subject alone shows that this is neither an
            // order nor a cancellation.
            mail.subject = m_random.Below(2) ? "【Tirova市場】今週のおすすめ" : "Re: お問い合わせ";
            mail.body = "いつもご利用ありがとうございます。\n[受注番号] " + EarlierNumber() + "\n";
        } else if (kind < 82) {
            // cut short anywhere
            const bool cancel = m_random.Below(2) == 0;
            mail.subject = cancel ? kCancelSubject : kOrderSubject;
            const std::string body
                = cancel ? CancelBody(EarlierNumber(), wide) : OrderBody(Number(m_orders++), 2, wide);
            // At least one byte is dropped, and the cut then moves back to the start of a
            // character, so that Encode gets whole UTF-8: a cut at the third byte of "円" drops all
            // three.
            std::size_t cut = static_cast<std::size_t>(m_random.Below(static_cast<int>(body.size())));
            while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80)
                --cut;
            mail.body = body.substr(0, cut);
        } else if (kind < 88) {
            mail.subject = kOrderSubject; // many products, choices and wrappings
            mail.body = OrderBody(Number(m_orders++), 11 + m_random.Below(20), wide);
        } else if (kind < 92) {
            mail.subject = kOrderSubject;
            mail.body = OrderBody(Number(m_orders++), 1 + m_random.Below(3), wide);
            // Empty makes Next leave the Date header out; the other value keeps the header with
            // text that cannot be read as a date.
            mail.date = m_random.Below(2) ? "" : "not a date";
        } else {
            mail.subject = kOrderSubject;
            mail.body = OrderBody(Number(m_orders++), 1 + m_random.Below(3), wide);
        }
        return mail;
    }

    std::string EncodedWord(const std::string& text, const TCharset& charset)
    {
        // An encoded word has to name a charset even when the mail declares none; ISO-2022-JP is
        // what the body of that row is written in.
        const char* name = charset.name[0] ? charset.name : "ISO-2022-JP";
        if (m_random.Below(8) == 0)
            return text; // 8 bit in the header
        const std::string bytes = Encode(text, charset.name[0] ? charset.iconvName : "ISO-2022-JP");
        if (m_random.Below(4) == 0)
            return "=?" + std::string(name) + "?Q?" + QuotedPrintable(bytes) + "?=";
        return "=?" + std::string(name) + "?B?" + Base64(bytes, 0) + "?=";
    }

    // One file: a mail in one of the charsets, now and then broken.
    std::string Next()
    {
        // 0 and 1 give bytes that are no mail, 2 and 3 an unknown charset, 5 a missing blank line,
        // 6 a foreign line in the body, 7 and 8 CR LF line ends; the other 92 add no fault here.
        const int fault = m_random.Below(100);
        if (fault < 2) {
            // This returns before Make, so no order number or message ID is used up.
            std::string garbage(static_cast<std::size_t>(1 + m_random.Below(2000)), '\0');
            for (char& c : garbage)
                c = static_cast<char>(m_random.Below(256));
            return garbage;
        }
        const TCharset& charset = m_random.Pick(kCharsets);
        const TMail mail = Make(charset.wide);
        std::string text = "Return-Path: <order@tirova.example>\nFrom: " + EncodedWord("Tirova市場", charset)
            + " <order@tirova.example>\nTo: " + mail.to + "\nSubject: " + EncodedWord(mail.subject, charset) + "\n";
        if (!mail.date.empty())
            text += "Date: " + mail.date + "\n";
        text += "Message-ID: <f" + std::to_string(m_mails++) + "@tirova.example>\nMIME-Version: 1.0\n";
        // Only this header changes; the subject and the body keep the drawn charset.
        const char* declared = fault < 4 ? "x-unknown-charset" : charset.name;
        text += std::string("Content-Type: text/plain") + (declared[0] ? "; charset=" + std::string(declared) : "")
            + "\nContent-Transfer-Encoding: " + charset.transfer + "\n";
        if (fault == 5)
            return text + Encode(mail.body, charset.iconvName); // no line between header and body
        text += "\n";
        std::string body = Encode(mail.body, charset.iconvName);
        if (std::string(charset.transfer) == "base64")
            body = Base64(body) + "\n";
        else if (std::string(charset.transfer) == "quoted-printable")
            body = QuotedPrintable(body);
        // The line goes in at half the bytes under every transfer encoding, and may split a
        // character.
        if (fault == 6)
            body.insert(body.size() / 2, "!!*not base64*!!\n");
        // The search goes on at at + 2 to pass both the inserted CR and its LF; from at + 1 it
        // would find the same LF again without end. The header keeps its plain LF.
        if (fault == 7 || fault == 8)
            for (std::size_t at = body.find('\n'); at != std::string::npos; at = body.find('\n', at + 2))
                body.insert(at, "\r");
        return text + body;
    }

    TRandom m_random;
    int m_count;
    // How many order numbers have been issued, and so the index of the next one.
    int m_orders = 0;
    int m_mails = 0;
    std::vector<std::string> m_cancelled;
};

} // namespace TFaultFolder
