/*
 * Builds order mails for the tests as vectors of lines: OrderBody fills a fixed shop order with
 * the given number, and MailLines puts the headers before such a body.
 */
#pragma once

#include <string>
#include <vector>

// Mails of the converter's tests as raw lines: UTF-8, to the buyer, with a subject and a date when given.
namespace TestMails {
inline const std::string kOrderSubject = "【Tirova市場】注文内容ご確認（自動配信メール）";

inline std::vector<std::string> MailLines(const std::string& subject, const std::string& date,
                                          const std::vector<std::string>& body)
{
    std::vector<std::string> lines{"Content-Type: text/plain; charset=UTF-8", "To: buyer@example.jp"};
    // An empty subject or date leaves the whole header out, so a test can build a mail that lacks
    // it.
    if (!subject.empty())
        lines.push_back("Subject: " + subject);
    if (!date.empty())
        lines.push_back("Date: " + date);
    // The empty line ends the headers; without it the first body lines would count as headers.
    lines.push_back("");
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

inline std::vector<std::string> OrderBody(const std::string& number)
{
    // The amounts belong together: 1,000 x 1 = 1,000 is the price line, the subtotal and the
    // total, so a new price has to change in each.
    return {"[受注番号] " + number,
            "[日時] 2024/1/5 9:07",
            "[注文者] 鈴木 一郎 様",
            "           〒100-0001 東京都千代田区千代田1-1",
            "           (TEL) 03-0000-0000",
            "[支払方法] 銀行振込",
            "[ポイント利用方法] 利用しない",
            "[配送方法] 宅配便",
            "[備考]",
            "[ショップ名] テストショップ",
            "==========",
            "タオル (TW-9)",
            "価格  1,000(円) x 1(個) = 1,000(円)",
            std::string(69, '*'),
            "小計 1,000(円)",
            "合計 1,000(円)"};
}

} // namespace TestMails
