#include "mail/Tcharnkfconv.h"

#include "common/Base64.h"
#include "common/TutilityConversion.h"
#include "common/Tcodepage.h"
#include "common/TutilityText.h"
#include "mail/NkfBinding.h"

#include <algorithm>

namespace {
constexpr std::int32_t kDetectBytes = 102400;

// Plain header text beside encoded words is read in the ANSI code page, whatever the header's charset.
std::u16string FromAnsi(std::string_view bytes)
{
    return TUtility::ToUnicode(bytes, cpAnsi);
}
} // namespace

TCharNkfConv& TCharNkfConv::GetInstance()
{
    static TCharNkfConv instance;
    return instance;
}

void TCharNkfConv::SetNkfLoader(TNkfLoader loader)
{
    GetInstance().m_loader = std::move(loader);
}

bool TCharNkfConv::SetUseNkf(bool use)
{
    TCharNkfConv& self = GetInstance();
    if (!use) {
        self.m_nkf.reset();
        return true;
    }
    if (!self.m_nkf)
        self.m_nkf = self.m_loader ? self.m_loader() : TNkfBinding::Load();
    return self.m_nkf != nullptr;
}

bool TCharNkfConv::IsUseNkf()
{
    return GetInstance().m_nkf != nullptr;
}

std::u16string TCharNkfConv::DecodeHeader(std::string_view text, int codePage)
{
    if (text.empty())
        return {};
    TCharNkfConv& self = GetInstance();
    if (self.m_nkf && self.m_nkf->IsSupportedCodePage(codePage)) {
        std::u16string decoded = self.m_nkf->DecodeMime(text);
        if (!decoded.empty())
            return decoded;
    }

    std::u16string output;
    std::size_t position = 0;
    for (std::size_t at = text.find("=?", position); at != text.npos; at = text.find("=?", position)) {
        if (at > position)
            output += FromAnsi(text.substr(position, at - position));
        const std::string word = ExtractEncodedWord(text.substr(at));
        if (word.empty()) {
            output += u"=?";
            position = at + 2;
            continue;
        }
        output += DecodeEncodedWord(ParseEncodedWord(word));
        position = at + word.size();
        // one blank between two encoded words is no part of the text
        const std::string_view rest = text.substr(position);
        if (rest.starts_with(" =?") && !ExtractEncodedWord(rest.substr(1)).empty())
            ++position;
    }
    if (position < text.size()) {
        const auto headerCodePage = codePage == -1 ? cpUndetermined : static_cast<TCodePageNumber>(codePage);
        output += ToUnicode(text.substr(position), headerCodePage);
    }
    return output;
}

std::u16string TCharNkfConv::ToUnicode(std::string_view bytes, TCodePageNumber codePage)
{
    if (codePage == cpUndetermined)
        codePage = TUtility::CheckCharset(bytes, kDetectBytes);
    TCharNkfConv& self = GetInstance();
    if (self.m_nkf && self.m_nkf->IsSupportedCodePage(codePage))
        return self.m_nkf->ToUnicode(bytes, codePage);
    return TUtility::ToUnicode(bytes, codePage);
}

std::u16string TCharNkfConv::ToUnicode(std::string_view bytes)
{
    return ToUnicode(bytes, cpUndetermined);
}

std::string TCharNkfConv::DecodeBase64(std::string_view text)
{
    return TBase64::Decode(text);
}

std::string TCharNkfConv::DecodeQuotedPrintable(std::string_view text)
{
    return TQuotedPrintable::Decode(text);
}

std::string TCharNkfConv::DecodeQuotedPrintableLines(const std::vector<std::string>& lines)
{
    return DecodeQuotedPrintable(TUtility::Join(lines, "\n"));
}

std::string TCharNkfConv::ExtractEncodedWord(std::string_view text)
{
    int marks = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        if (text[i] != '?' || ++marks < 3)
            continue;
        if (i + 1 < text.size() && text[i + 1] == '=')
            return std::string(text.substr(0, i + 2));
        return {};
    }
    return {};
}

TCharNkfConv::TEncodedWord TCharNkfConv::ParseEncodedWord(std::string_view word)
{
    TEncodedWord parsed;
    parsed.Word = word;
    const std::size_t charsetEnd = std::min(word.find('?', 2), word.size());
    parsed.Charset = TUtility::UpperCase(word.substr(2, charsetEnd - 2));
    const std::size_t encodingStart = std::min(charsetEnd + 1, word.size());
    const std::size_t encodingEnd = std::min(word.find('?', encodingStart), word.size());
    parsed.Encoding = TUtility::UpperCase(word.substr(encodingStart, encodingEnd - encodingStart));
    const std::size_t textStart = std::min(encodingEnd + 1, word.size());
    const std::size_t textEnd = std::min(word.find("?=", textStart), word.size());
    parsed.EncodedText = word.substr(textStart, textEnd - textStart);
    return parsed;
}

std::u16string TCharNkfConv::DecodeEncodedWord(const TEncodedWord& word)
{
    const TCodePageNumber codePage
        = TCodePage::GetInstance().GetCodePage(TUtility::ToUnicode(word.Charset, cpUndetermined));
    if (codePage == cpUndetermined)
        return FromAnsi(word.Word);
    std::string bytes;
    if (word.Encoding == "Q")
        bytes = DecodeQuotedPrintable(word.EncodedText);
    else if (word.Encoding == "B")
        bytes = DecodeBase64(word.EncodedText);
    else
        return FromAnsi(word.EncodedText);
    std::u16string decoded = ToUnicode(bytes, codePage);
    if (word.Encoding == "Q")
        std::replace(decoded.begin(), decoded.end(), u'_', u' ');
    return decoded;
}
