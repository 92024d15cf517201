#include "mail/Tcharnkfconv.h"

#include "common/Base64.h"
#include "common/EncodeDetect.h"
#include "common/TutilityConversion.h"
#include "common/Tcodepage.h"
#include "common/TutilityText.h"
#include "mail/NkfBinding.h"

#include <algorithm>
#include <utility>

namespace {
constexpr std::int32_t kDetectBytes = 102400;

constexpr TCodePageNumber kUtf8 = 65001;

// Plain header text beside encoded words is read in the ANSI code page, whatever the header's charset.
std::u16string FromAnsi(std::string_view bytes)
{
    return TUtility::ToUnicode(bytes, cpAnsi);
}

// The text from a "=?" up to the "=" after its third "?", each unit narrowed to a byte; empty when a unit
// on the way is no byte, so that ExtractEncodedWord finds no word in it.
std::string NarrowedWordCandidate(std::u16string_view text)
{
    std::string bytes;
    int marks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] > 0xFF)
            return {};
        bytes += static_cast<char>(text[i]);
        if (i >= 2 && text[i] == u'?' && ++marks == 3) {
            if (i + 1 < text.size() && text[i + 1] == u'=')
                bytes += '=';
            break;
        }
    }
    return bytes;
}

// A piece of converted text appended; the first piece becomes the output as it stands.
void Append(std::u16string& output, std::u16string&& piece)
{
    if (output.empty())
        output = std::move(piece);
    else
        output += piece;
}

bool OnlyUnderscoresBlanked(std::u16string_view withUnderscores, std::u16string_view withBlanks)
{
    return withUnderscores.size() == withBlanks.size()
        && std::ranges::equal(withUnderscores, withBlanks,
                              [](char16_t a, char16_t b) { return a == b || (a == u'_' && b == u' '); });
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
    return ConvertHeader(text, codePage, true);
}

std::u16string TCharNkfConv::ToUnicodeKeepingEncodedWords(std::string_view text, int codePage)
{
    return ConvertHeader(text, codePage, false);
}

std::u16string TCharNkfConv::ConvertHeader(std::string_view text, int codePage, bool decodeWords)
{
    std::u16string output;
    std::size_t position = 0;
    for (std::size_t at = text.find("=?", position); at != text.npos; at = text.find("=?", position)) {
        if (at > position)
            Append(output, FromAnsi(text.substr(position, at - position)));
        const std::string word = ExtractEncodedWord(text.substr(at));
        if (word.empty()) {
            output += u"=?";
            position = at + 2;
            continue;
        }
        position = at + word.size();
        if (!decodeWords) {
            output += FromAnsi(word);
            continue;
        }
        Append(output, DecodeEncodedWord(ParseEncodedWord(word)));
        // one blank between two encoded words is no part of the text
        const std::string_view rest = text.substr(position);
        if (rest.starts_with(" =?") && !ExtractEncodedWord(rest.substr(1)).empty())
            ++position;
    }
    if (position < text.size()) {
        const auto headerCodePage = codePage == -1 ? cpUndetermined : static_cast<TCodePageNumber>(codePage);
        Append(output, ToUnicode(text.substr(position), headerCodePage));
    }
    return output;
}

std::u16string TCharNkfConv::DecodeEncodedWords(std::u16string_view text)
{
    std::u16string output;
    std::size_t position = 0;
    for (std::size_t at = text.find(u"=?", position); at != text.npos; at = text.find(u"=?", position)) {
        output += text.substr(position, at - position);
        const std::string word = ExtractEncodedWord(NarrowedWordCandidate(text.substr(at)));
        if (word.empty()) {
            output += u"=?";
            position = at + 2;
            continue;
        }
        output += DecodeEncodedWord(ParseEncodedWord(word));
        position = at + word.size();
        const std::u16string_view rest = text.substr(position);
        if (rest.starts_with(u" =?") && !ExtractEncodedWord(NarrowedWordCandidate(rest.substr(1))).empty())
            ++position;
    }
    output += text.substr(position);
    return output;
}

TCodePageNumber TCharNkfConv::CheckCharset(std::string_view bytes)
{
    const TCodePageNumber detected = TUtility::CheckCharset(bytes, kDetectBytes);
    if (detected != cpUndetermined)
        return detected;
    // valid UTF-8 that the scores leave open (such as Latin text) is read as UTF-8, not byte by byte
    std::int32_t score = 0;
    const std::string_view head = bytes.substr(0, kDetectBytes);
    return IsUTF8(head, score) && score > 0 ? kUtf8 : cpUndetermined;
}

std::u16string TCharNkfConv::ToUnicode(std::string_view bytes, TCodePageNumber codePage)
{
    if (codePage == cpUndetermined)
        codePage = CheckCharset(bytes);
    TCharNkfConv& self = GetInstance();
    if (self.m_nkf && self.m_nkf->IsSupportedCodePage(codePage))
        return self.m_nkf->ToUnicode(bytes, codePage);
    return TUtility::ToUnicode(bytes, codePage);
}

std::vector<std::u16string> TCharNkfConv::ToUnicodeLines(std::span<const std::string_view> lines,
                                                         TCodePageNumber codePage)
{
    if (codePage != cpUndetermined && !GetInstance().m_nkf)
        return TUtility::ToUnicodeLines(lines, codePage);
    std::vector<std::u16string> converted;
    converted.reserve(lines.size());
    for (const std::string_view line : lines)
        converted.push_back(ToUnicode(line, codePage));
    return converted;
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
    if (word.Encoding == "Q")
        return DecodeQText(word.EncodedText, codePage);
    if (word.Encoding == "B")
        return ToUnicode(DecodeBase64(word.EncodedText), codePage);
    return FromAnsi(word.EncodedText);
}

std::u16string TCharNkfConv::DecodeQText(std::string_view text, TCodePageNumber codePage)
{
    // "_" stands for a blank, "=5F" for an underscore
    std::u16string decoded = ToUnicode(DecodeQuotedPrintable(text), codePage);
    if (text.find('_') == text.npos)
        return decoded;
    std::string blanked(text);
    std::ranges::replace(blanked, '_', ' ');
    std::u16string withBlanks = ToUnicode(DecodeQuotedPrintable(blanked), codePage);
    if (OnlyUnderscoresBlanked(decoded, withBlanks))
        return withBlanks;
    // an unescaped "_" that is the trail byte of a double-byte character: the underscores that are left
    // after the conversion become blanks
    std::ranges::replace(decoded, u'_', u' ');
    return decoded;
}
