// A conversion run without the windows: N generated order, mobile-order and cancellation mails (ISO-2022-JP,
// 1 to 5 products, 1 or 2 ship-to groups) are parsed and stored, then the three CSV files are written.
// Prints mails/s, the time per mail against that of the first run, and the peak memory of the process. The
// generating of the mails' raw lines (the mail source's part) is not timed.
// Run a Release build: orderdb_bench [N ...] (default 1000 10000 100000). With -w the mails' records are
// made first and then put into the store all at once, and only storing them is timed: the wall and CPU
// seconds of the store's thread (and the threads it takes) from the first record put to the last stored.
#include "orderdb/Ttirovaordersqlite.h"

#include "mail/Temlmail.h"
#include "order/Tordertype.h"
#include "order/Ttirovacancelparser.h"
#include "order/Ttirovaorderparser.h"

#include "common/Base64.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityConversion.h"
#include "common/Ttempfile.h"
#include "base/Utf.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {
using OrderItem::TTirovaOrderItem;
using TClock = std::chrono::steady_clock;

constexpr TCodePageNumber kJis = 50220;

std::string Jis(const std::u16string& text)
{
    return TUtility::UnicodeToAnsi(text, kJis);
}

std::u16string U(const std::string& ascii)
{
    return Utf8ToUtf16(ascii);
}

std::string EncodedWord(const std::u16string& text)
{
    return "=?ISO-2022-JP?B?" + TBase64::Encode(Jis(text), false) + "?=";
}

// A mail as the raw lines of an EML file; the body line at numberLine holds the order number.
struct TMailTemplate
{
    std::vector<std::string> lines;
    // An index into lines with the header counted in: the ten header lines put the number of an
    // order mail, fourth in its body, at 13.
    std::size_t numberLine = 0;
    // Already encoded and with its space, so that MakeMail only has to append ASCII digits. The
    // heading ends in an ASCII bracket, so the bytes are back in ASCII by then.
    std::string numberHeading;
};

// The empty last string ends the header, and the body lines follow it directly. The seed makes the
// Message-ID and the buyer's address differ between templates of one kind; mails made from the
// same template share them.
std::vector<std::string> Header(const std::u16string& subject, int seed)
{
    return {
        "Return-Path: <order@tirova.example>",
        "Message-ID: <" + std::to_string(seed) + "@tirova.example>",
        "Date: Fri, 05 Jan 2024 09:08:00 +0900",
        "From: order@tirova.example",
        "To: " + EncodedWord(u"山田 太郎") + " <buyer" + std::to_string(seed) + "@example.jp>",
        "Subject: " + EncodedWord(subject),
        "MIME-Version: 1.0",
        "Content-Type: text/plain; charset=ISO-2022-JP",
        "Content-Transfer-Encoding: 7bit",
        "",
    };
}

TMailTemplate MakeTemplate(const std::u16string& subject, const std::vector<std::u16string>& body, int seed,
                           const std::u16string& numberHeading)
{
    TMailTemplate mail{Header(subject, seed), 0, Jis(numberHeading) + " "};
    for (const auto& line : body) {
        // Taken before the push, so the size is the index the line is about to get. One body line
        // must start with the heading: without it numberLine stays 0 and MakeMail would overwrite
        // the first header line.
        if (line.starts_with(numberHeading))
            mail.numberLine = mail.lines.size();
        mail.lines.push_back(Jis(line));
    }
    return mail;
}

std::u16string Yen(int value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits from it to the end are a multiple of three:
        // in 12800 that is the 8 at i = 2, giving 12,800. The test of i keeps 800 from starting
        // with one. The value must not be negative, as a minus sign would count as a digit.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return U(grouped);
}

// Builds one order mail whose shape follows from the seed by remainders, so the same seed gives
// the same mail. Seed 3 gives 4 products in two ship-to groups, with a subtotal of 800 + 1,800 +
// 3,000 + 1,100 = 6,700 and a total of 7,730.
TMailTemplate OrderTemplate(int seed)
{
    const int products = 1 + seed % 5;
    const bool twoGroups = products > 1 && seed % 3 == 0;
    std::vector<std::u16string> body = {
        u"山田 太郎 様",
        u"",
        u"このたびはご注文ありがとうございます。",
        u"[受注番号] 000000-20240105-0000000000",
        u"[日時]     2024-01-05 09:07:30",
        u"[注文者]   山田 太郎 (ヤマダ タロウ) 様",
        u"           〒100-0001 東京都千代田区千代田1-1",
        u"           (TEL) 03-1234-5678",
        u"[支払方法] " + std::u16string(seed % 2 ? u"代金引換" : u"クレジットカード"),
        u"[ポイント利用方法] 一部利用",
        u"[配送方法] 宅配便",
        u"[配送日時指定]",
        u"1月10日(水)",
        u"午前中",
        u"[備考]",
        u"  のし紙をお願いします。",
        u"[ショップ名] テストショップ",
        u"==========",
    };
    int subtotal = 0;
    for (int p = 0; p < products; ++p) {
        // A ship-to block opens at the first product and, with two groups, at the middle one: p =
        // 2 of 4, p = 1 of 3. Two groups need at least 2 products, so the middle never falls on p
        // = 0.
        if (p == 0 || (twoGroups && p == products / 2)) {
            if (p > 0)
                body.push_back(u"----------");
            body.insert(body.end(),
                        {p == 0 ? u"[送付先]   山田 花子 (ヤマダ ハナコ) 様" : u"[送付先]   佐藤 次郎 様",
                         u"           〒530-0001 大阪府大阪市北区梅田1-1", u"           (TEL) 06-1111-2222",
                         u"[商品]"});
        } else {
            body.push_back(u"----------");
        }
        const int price = 500 + 100 * ((seed + p) % 30);
        const int count = 1 + (seed + p) % 3;
        subtotal += price * count;
        body.push_back(u"商品" + U(std::to_string(p + 1)) + u" ギフト (CODE-" + U(std::to_string(seed % 97)) + u")");
        // The option names here are those MakeStore hands to the store; change both together.
        if ((seed + p) % 2 == 0)
            body.insert(body.end(), {u"色:赤", u"ｻｲｽﾞ:L"});
        body.push_back(u"価格  " + Yen(price) + u"(円) x " + U(std::to_string(count)) + u"(個) = " + Yen(price * count)
                       + u"(円)");
        body.push_back(u"獲得ポイント " + U(std::to_string(price * count / 100)));
        if ((seed + p) % 4 == 0)
            body.insert(body.end(), {u"[ラッピング]", u"(包装紙:花柄)", u"価格  300(円) x 1(個) = 300(円)"});
    }
    // Delivery 800 plus collection fee 330 less 100 for points makes the 1030 added to the
    // subtotal.
    body.insert(body.end(),
                {std::u16string(69, u'*'), u"小計 " + Yen(subtotal) + u"(円)", u"消費税 0(円)", u"送料 800(円)",
                 u"代引料 330(円)", u"ポイント利用 -100(円)", u"合計 " + Yen(subtotal + 1030) + u"(円)",
                 std::u16string(69, u'*'), u"ご利用ありがとうございました。"});
    return MakeTemplate(std::u16string(TOrderTypeUtils::SUBJECT_TIROVA), body, seed, u"[受注番号]");
}

TMailTemplate MobileTemplate(int seed)
{
    return MakeTemplate(std::u16string(TOrderTypeUtils::SUBJECT_TIROVA_MOBILE),
                        {u"山田 太郎 様", u"ご注文ありがとうございます。", u"[受注番号] 000000-20240105-0000000000"},
                        seed, u"[受注番号]");
}

TMailTemplate CancelTemplate(int seed)
{
    std::vector<std::u16string> body = {
        u"山田 太郎 様",
        u"下記のご注文をキャンセルいたしました。",
        u"[受付番号] 000000-20240105-0000000000",
        u"[受付日時] 2024/01/06 10:00",
        u"[注文者] 山田 太郎 様",
        u"            〒100-0001",
        u"            東京都千代田区千代田1-1",
        u"            (TEL) 03-1234-5678",
        u"[支払方法]  代金引換",
        u"[ポイント利用方法] 利用しない",
        u"[配送方法] 宅配便",
        u"[備考]",
        u"  なし",
        u"[ショップ名] テストショップ",
        u"==========",
        u"[送付先] 山田 花子 様",
        u"            〒 530-0001",
        u"            大阪府大阪市北区梅田1-1",
        u"            (TEL) 06-1111-2222",
        u"[商品]",
    };
    const int products = 1 + seed % 3;
    for (int p = 0; p < products; ++p) {
        if (p > 0)
            body.push_back(u"----------");
        body.insert(
            body.end(),
            {u"商品" + U(std::to_string(p + 1)) + u" ギフト (CODE-1)", u"価格  1,980（円） × 2（個） ＝ 3,960（円）"});
    }
    body.insert(body.end(),
                {std::u16string(68, u'*'), u"税額計 396（円） 送料計 1,200（円）", u"ポイント利用 -100（円）",
                 u"合計 6,456（円）"});
    // A cancellation names its number line differently from an order, so the heading passed has to
    // match the one in this body.
    return MakeTemplate(std::u16string(TOrderTypeUtils::SUBJECT_TIROVA_CANCEL), body, seed, u"[受付番号]");
}

// Order 5 becomes 100005-20240105-0000000005. The first part repeats after 900000 orders but stays
// at six digits; the last part keeps the numbers distinct. The 26 characters fit the buffer.
std::string OrderNumber(int order)
{
    char text[40];
    std::snprintf(text, sizeof text, "%06d-20240105-%010d", 100000 + order % 900000, order);
    return text;
}

struct TTemplates
{
    std::vector<TMailTemplate> orders, mobiles, cancels;
};

TTemplates MakeTemplates()
{
    TTemplates templates;
    for (int seed = 0; seed < 60; ++seed) {
        templates.orders.push_back(OrderTemplate(seed));
        templates.mobiles.push_back(MobileTemplate(seed));
        templates.cancels.push_back(CancelTemplate(seed));
    }
    return templates;
}

// Mail i of a run: of every 20 mails 14 orders, 1 second mail of an order, 3 mobile-order and 2 cancellation
// mails of recent orders.
std::vector<std::string> MakeMail(const TTemplates& templates, int i)
{
    const int slot = i % 20;
    // The number of new orders made before mail i, which is also the index of the order that one
    // of the first 14 slots makes: mail 20 makes order 14, after orders 0 to 13.
    const int orders = i / 20 * 14 + std::min(slot, 14);
    // One of the seven latest orders. Mail 15 gives 14 - 1 - 1 = 12, an order made before it. In
    // the slots that use this value orders is at least 14, so the clamp to 0 acts only for early
    // order mails, which do not use it.
    const int recent = std::max(0, orders - 1 - (i % 7));
    const auto pick = [&](const std::vector<TMailTemplate>& list, int order) {
        // The list size is a multiple of the 20 slots, so a slot meets only some templates:
        // cancellations use 18, 19, 38, 39, 58 and 59. Another list size changes the mix.
        const TMailTemplate& mail = list[static_cast<std::size_t>(i) % list.size()];
        std::vector<std::string> lines = mail.lines;
        lines[mail.numberLine] = mail.numberHeading + OrderNumber(order);
        return lines;
    };
    if (slot < 14)
        return pick(templates.orders, orders);
    // The same number as an order already made, but from another template, so the store meets a
    // known order with different content.
    if (slot == 14)
        return pick(templates.orders, recent);
    if (slot < 18)
        return pick(templates.mobiles, recent);
    return pick(templates.cancels, recent);
}

// the rows of the mail's record, none for a mail the parser gives nothing of
std::optional<TStoredRecord> MakeRecord(const TCsvLayout& layout, const std::vector<std::string>& lines)
{
    TEMLMail mail(lines, u"");
    const THeaderMap headers = mail.GetHeaders();
    std::u16string subject;
    if (const auto found = headers.find(u"SUBJECT:"); found != headers.end()) {
        // The header may come as several values; they are joined without a separator because the
        // order type is found from the whole subject.
        for (const auto& value : found->second)
            subject += value;
    }
    switch (TOrderTypeUtils::GetOrderType(subject)) {
    case TOrderType::mtTirova:
        if (const auto record = TTirovaOrderParser::Parse(mail))
            return TStoredRecord::Order(*record, layout);
        return std::nullopt;
    case TOrderType::mtTirovaMobile:
        if (const auto record = TTirovaOrderParser::ParseMobile(mail))
            return TStoredRecord::MobileOrder(*record);
        return std::nullopt;
    case TOrderType::mtTirovaCancel:
        if (const auto record = TTirovaCancelParser::Parse(mail))
            return TStoredRecord::Cancel(*record);
        return std::nullopt;
    default:
        // Another type means that the generated subjects and TOrderTypeUtils no longer agree. The
        // run ends here, since timings without those mails would cover less work.
        std::fprintf(stderr, "mail %s is no order mail\n", Utf16ToUtf8(subject).c_str());
        std::exit(1);
    }
}

void StoreMail(TTirovaOrderSQLite& store, const std::vector<std::string>& lines)
{
    if (const auto record = MakeRecord(store.GetCsvLayout(), lines))
        store.Add(*record);
}

// The process clock adds up all threads, so work the store does outside the calling thread is
// counted too.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A high-water mark of the whole process, in kilobytes on Linux: it never falls, so a small count
// given after a large one shows the peak of the large one.
long PeakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct TResult
{
    double mailSeconds = 0;
    // Covers the mobile-address merge as well as the three files.
    double csvSeconds = 0;
    std::uintmax_t csvBytes = 0;
};

std::unique_ptr<TTirovaOrderSQLite> MakeStore(const std::u16string& fileName)
{
    return std::make_unique<TTirovaOrderSQLite>(
        fileName, std::vector<std::u16string>{u"色", u"ｻｲｽﾞ"},
        TTirovaOrderItem::TDeliveryDateTypes{TTirovaOrderItem::ddtDay, TTirovaOrderItem::ddtTime,
                                             TTirovaOrderItem::ddtNote},
        TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}));
}

// the wall and CPU seconds of storing the records put
std::pair<double, double> PutAll(const TTemplates& templates, int count)
{
    // Declared before the store, so it is destroyed after it and the temporary file object
    // outlives its user.
    const auto databaseFile = TUtility::CreateTempFile();
    const auto store = MakeStore(databaseFile->GetFileName());
    std::vector<TStoredRecord> records;
    for (int i = 0; i < count; ++i) {
        if (auto record = MakeRecord(store->GetCsvLayout(), MakeMail(templates, i)))
            records.push_back(std::move(*record));
    }
    const double cpuStart = CpuSeconds();
    const auto start = TClock::now();
    for (TStoredRecord& record : records)
        store->Put(std::move(record));
    // The count is not used: the call makes the timing wait for records that Put has handed over
    // but the store has not yet taken in.
    store->RowCount(TStoredRecord::TTable::tbOrders);
    return {std::chrono::duration<double>(TClock::now() - start).count(), CpuSeconds() - cpuStart};
}

TResult Run(const TTemplates& templates, int count, const std::filesystem::path& folder)
{
    TResult result;
    const auto databaseFile = TUtility::CreateTempFile();
    const auto owned = MakeStore(databaseFile->GetFileName());
    TTirovaOrderSQLite& store = *owned;
    for (int i = 0; i < count; ++i) {
        const std::vector<std::string> lines = MakeMail(templates, i); // the mail source's part, not timed
        const auto start = TClock::now();
        StoreMail(store, lines);
        result.mailSeconds += std::chrono::duration<double>(TClock::now() - start).count();
    }
    const auto start = TClock::now();
    // The merge has to come before the order file is written, so that the addresses from the
    // mobile mails are in it.
    store.MergeMobileEmailAddresses();
    store.SaveOrderCsv(TFileUtils::FromPath(folder / "order.csv"), 0, true);
    store.SaveItemCsv(TFileUtils::FromPath(folder / "item.csv"), 65001, true);
    store.SaveCancelCsv(TFileUtils::FromPath(folder / "cancel.csv"), 0, true);
    result.csvSeconds = std::chrono::duration<double>(TClock::now() - start).count();
    for (const char* name : {"order.csv", "item.csv", "cancel.csv"})
        result.csvBytes += std::filesystem::file_size(folder / name);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    bool putOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "-w")
            putOnly = true;
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {1000, 10000, 100000};
    if (putOnly) {
        const TTemplates templates = MakeTemplates();
        std::printf("%8s %10s %10s %12s\n", "mails", "store s", "cpu s", "us/record");
        for (const int count : counts) {
            const auto [wall, cpu] = PutAll(templates, count);
            std::printf("%8d %10.3f %10.3f %12.2f\n", count, wall, cpu, wall * 1e6 / count);
        }
        return 0;
    }

    std::u16string folderText;
    if (!TFileUtils::CreateTempDirectory(u"", u"", folderText)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const std::filesystem::path folder = TFileUtils::ToPath(folderText);
    const TTemplates templates = MakeTemplates();
    double firstPerMail = 0;
    std::printf("%8s %10s %10s %10s %12s %8s %10s %12s\n", "mails", "parse+db s", "csv s", "total s", "mails/s",
                "x first", "csv MB", "peak RSS MB");
    for (const int count : counts) {
        // the smaller runs are short enough to be disturbed by the machine: the fastest of three counts
        TResult result = Run(templates, count, folder);
        // Sizes above 10000 run once. A faster round replaces the whole result, so the printed
        // parse and CSV times belong to one run.
        for (int round = 1; round < (count <= 10000 ? 3 : 1); ++round) {
            const TResult again = Run(templates, count, folder);
            if (again.mailSeconds + again.csvSeconds < result.mailSeconds + result.csvSeconds)
                result = again;
        }
        const double total = result.mailSeconds + result.csvSeconds;
        const double perMail = total / count;
        // 0 stands for not set yet, so the first size becomes the base. If 1000 mails take 50 us
        // each and 100000 take 60 us each, the second row shows 1.20; a value near 1 means the
        // time grows in step with the count.
        if (firstPerMail == 0)
            firstPerMail = perMail;
        std::printf("%8d %10.3f %10.3f %10.3f %12.0f %8.2f %10.1f %12.1f\n", count, result.mailSeconds,
                    result.csvSeconds, total, count / total, perMail / firstPerMail, result.csvBytes / 1e6,
                    PeakMemoryKb() / 1024.0);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
