// Feeds one mail to the order, mobile-order and cancellation parsers and walks everything they return.
// The input is a fixture-style mail (header lines, an empty line, body lines) in UTF-8, or, after the
// bytes FF FE, in UTF-16LE code units, so that lone surrogates and any code unit reach the parsers.
#include "base/Exception.h"
#include "base/Utf.h"
#include "mail/MailAddressList.h"
#include "order/FakeMail.h"
#include "order/Ttirovacancelparser.h"
#include "order/Ttirovaorderparser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::u16string Decode(const std::uint8_t* data, std::size_t size)
{
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        std::u16string text;
        for (std::size_t i = 2; i + 1 < size; i += 2) {
            text += char16_t(data[i] | (data[i + 1] << 8));
        }
        return text;
    }
    return Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
}

std::vector<std::u16string> SplitLines(const std::u16string& text)
{
    std::vector<std::u16string> lines(1);
    for (const char16_t c : text) {
        if (c == u'\n') {
            lines.emplace_back();
        } else if (c != u'\r') {
            lines.back() += c;
        }
    }
    return lines;
}

void Walk(const OrderItem::TOrderItem& record)
{
    const auto clone = record.Clone();
    if (!(*clone == record)) {
        __builtin_trap();
    }
    (void)record.ToCommaText();
    (void)record.GetMaskedNumber({4, 0});
    (void)record.GetMaskedNumber({-3, 0});
    (void)record.GetMaskedNumber({4, 1});
    const auto* products = record.GetProductItemList();
    for (int i = 0; products != nullptr && i < products->GetCount(); ++i) {
        (void)products->GetItem(i).ToCommaText();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::u16string> lines = SplitLines(Decode(data, size));
    const TFakeMail mail = TFakeMail::FromLines(lines);

    if (const auto order = TTirovaOrderParser::Parse(mail)) {
        Walk(*order);
        using T = OrderItem::TTirovaOrderItem;
        (void)order->GetDeliveryDates({T::ddtDay, T::ddtTime, T::ddtNote});
        (void)order->GetDeliveryDates({T::ddtTime});
        for (const auto& product : order->GetProductItemList()->Items()) {
            (void)product->GetCode();
        }
        for (const auto& receiver : order->GetReceivers().Items()) {
            (void)receiver.GetWrappings().ToCommaText();
        }
        for (int version = 1; version <= 3; ++version) {
            (void)order->ToVersionedCommaText(version);
        }
    }
    if (const auto mobile = TTirovaOrderParser::ParseMobile(mail)) {
        Walk(*mobile);
    }
    try {
        if (const auto cancel = TTirovaCancelParser::Parse(mail)) {
            Walk(*cancel);
        }
    } catch (const EArgumentException&) {
        // a mail without any layout marker
    }
    if (!lines.empty()) {
        const TMailAddressList addresses(lines.front());
        const TMailAddressList again(addresses.GetEMailAddresses());
        (void)again.GetCount();
    }
    return 0;
}
