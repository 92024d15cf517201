// Parses a folder of generated order-sized mails (ISO-2022-JP text, UTF-8 Base64, and multipart mails
// with a quoted-printable HTML part and an attachment) as the EML source reads them, and prints mails/s
// and MB/s for reading plus parsing and for parsing alone. Run a Release build:
//   mail_bench [count]
#include "common/Base64.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityConversion.h"
#include "common/Tfileutility.h"
#include "mail/Temlmail.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
namespace fs = std::filesystem;

std::u16string OrderBody(int number)
{
    std::u16string body = u"このたびは当店をご利用いただき、誠にありがとうございます。\r\n"
                          u"下記の通りご注文を承りましたのでご確認ください。\r\n"
                          u"----------\r\n[受注番号] 123456-20240105-";
    // Adding 1000000 keeps the number at seven digits for a count below nine million, so mails
    // differ in number but not in length: mail 5 gets 1000005.
    for (const char c : std::to_string(1000000 + number))
        body += static_cast<char16_t>(c);
    body += u"\r\n[日時] 2024/01/05 09:07:30\r\n[注文者] 山田 太郎 (ヤマダ タロウ) 様\r\n"
            u"〒100-0001 東京都千代田区千代田1-1 メゾン千代田 101号室\r\n(TEL) 03-1234-5678\r\n";
    // Twelve items of 12,800 give the 153,600 of the totals below; change the loop and the totals
    // text together.
    for (int item = 1; item <= 12; ++item)
        body += u"[商品] 北海道産 特選ずわいがに 1kg 冷凍 ギフト包装対応 ①②③\r\n"
                u"価格 12,800(円) x 1(個) = 12,800(円)\r\n項目選択肢：のし紙 あり／名入れ なし\r\n";
    body += u"----------\r\n小計 153,600(円)\r\n送料 0(円)\r\n合計 153,600(円)\r\n";
    return body;
}

std::string QuotedPrintable(const std::string& bytes)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    std::size_t column = 0;
    for (const char c : bytes) {
        // char may be signed, and shifting a negative value would give an index outside kHex.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n') {
            out += c;
            column = 0;
            continue;
        }
        // The check comes before the byte is written: at column 72 an escape still fits and ends
        // at 75, and the soft break's '=' makes 76, the longest line quoted-printable allows.
        if (column > 72) {
            out += "=\r\n";
            column = 0;
        }
        // '=' is escaped as well because it opens an escape. Byte 0xE6 becomes =E6: the high four
        // bits pick E, the low four pick 6.
        if (b < 0x80 && b != '=') {
            out += c;
            ++column;
        } else {
            out += {'=', kHex[b >> 4], kHex[b & 15]};
            column += 3;
        }
    }
    return out;
}

std::string Base64Lines(const std::string& bytes)
{
    return TBase64::Encode(bytes, true);
}

std::string Mail(int number)
{
    const std::u16string body = OrderBody(number);
    std::string head = "Return-Path: <order@tirova.example>\r\nFrom: order@tirova.example\r\n"
                       "To: shop@example.jp\r\nDate: Fri, 05 Jan 2024 09:07:30 +0900\r\n"
                       "Subject: =?ISO-2022-JP?B?"
        + TBase64::Encode(TUtility::UnicodeToAnsi(u"【注文確認】Tirovaストア", 50220), false)
        + "?=\r\nMIME-Version: 1.0\r\n";
    // The number alone picks the shape, so a given count makes the same mails in each run; 3000
    // mails hold 1000 of each shape.
    switch (number % 3) {
    case 0:
        return head + "Content-Type: text/plain; charset=ISO-2022-JP\r\nContent-Transfer-Encoding: 7bit\r\n\r\n"
            + TUtility::UnicodeToAnsi(body, 50220);
    case 1:
        return head + "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
            + Base64Lines(TUtility::UnicodeToAnsi(body, 65001));
    default:
        // The alternative part is nested in the mixed one, so its closing --alt-- comes before the
        // --mix line that starts the attachment.
        return head
            + "Content-Type: multipart/mixed; boundary=\"mix\"\r\n\r\n--mix\r\n"
              "Content-Type: multipart/alternative; boundary=\"alt\"\r\n\r\n--alt\r\n"
              "Content-Type: text/plain; charset=ISO-2022-JP\r\n\r\n"
            + TUtility::UnicodeToAnsi(body, 50220)
            + "\r\n--alt\r\nContent-Type: text/html; charset=UTF-8\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
            + QuotedPrintable("<html><body><pre>" + TUtility::UnicodeToAnsi(body, 65001) + "</pre></body></html>")
            + "\r\n--alt--\r\n--mix\r\nContent-Type: text/csv\r\nContent-Transfer-Encoding: base64\r\n"
              "Content-Disposition: attachment; filename*=UTF-8''%E6%B3%A8%E6%96%87.csv\r\n\r\n"
            + Base64Lines(std::string(2048, 'x')) + "\r\n--mix--\r\n";
    }
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    // Text that is no number reads as 0 and is raised to 1, so there is at least one mail to
    // measure.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    const fs::path folder = fs::temp_directory_path() / ("tovren-mail-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<fs::path> files;
    std::size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        const std::string mail = Mail(i);
        bytes += mail.size();
        files.push_back(folder / (std::to_string(i) + ".eml"));
        // Binary mode keeps the CRLF line ends as generated, and the temporary stream closes at
        // the end of the statement, so the file is complete before the timed reading.
        std::ofstream(files.back(), std::ios::binary) << mail;
    }
    std::printf("%d mails, %.1f MB in %s\n", count, bytes / 1e6, folder.c_str());

    // Both passes add to this one sum, so the count printed is that of two parses.
    std::size_t bodyLines = 0;
    auto start = std::chrono::steady_clock::now();
    std::vector<std::vector<std::string>> all;
    for (const fs::path& file : files) {
        std::vector<std::string> lines;
        TFileUtility::ReadLines(file, lines, 64);
        const TEMLMail mail(lines, u"");
        bodyLines += mail.GetBody().size();
        // The lines are kept for the second pass, which then parses without touching the files.
        // They are moved only after the body is counted, the last use of the mail.
        all.push_back(std::move(lines));
    }
    const double withReading = Since(start);

    start = std::chrono::steady_clock::now();
    for (const std::vector<std::string>& lines : all)
        bodyLines += TEMLMail(lines, u"").GetBody().size();
    const double parsing = Since(start);

    std::printf("  read + parse: %8.0f mails/s %7.1f MB/s\n", count / withReading, bytes / withReading / 1e6);
    std::printf("  parse only:   %8.0f mails/s %7.1f MB/s  (%zu body lines)\n", count / parsing, bytes / parsing / 1e6,
                bodyLines);
    fs::remove_all(folder);
    return 0;
}
