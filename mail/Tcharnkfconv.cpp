/*
 * Turns the bytes of mail headers and bodies into UTF-16, decoding MIME encoded words on the way.
 * One process-wide instance holds the optional NKF binding, which SetUseNkf switches on and off;
 * without it, or for a code page it does not support, the system's conversion does the work.
 * Headers go through DecodeHeader, which asks the binding first and otherwise walks the text word
 * by word in ConvertHeader. Each word then passes through DecodeWord, which picks the charset and
 * the encoding, and ends in ToUnicode, where an undetermined code page is detected from the bytes.
 */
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
        // Narrowing such a unit would forge a byte: U+3042 would turn into 0x42, the letter "B".
        if (text[i] > 0xFF)
            return {};
        bytes += static_cast<char>(text[i]);
        // Counting starts at 2 to pass over the "?" of the opening "=?". Stopping at the third
        // mark keeps the copy short however long the remaining text is.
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

// The length of the complete encoded word "=?charset?encoding?text?=" at the start of a text that begins
// with "=?"; 0 when there is none.
std::size_t EncodedWordLength(std::string_view text)
{
    // Marks are counted instead of searching for "?=", because quoted-printable text may itself
    // begin with "=". In "=?utf-8?B?QQ==?=" the marks are at 7, 9 and 14, and the "=" at 15 makes
    // the length 16.
    int marks = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        if (text[i] != '?' || ++marks < 3)
            continue;
        return i + 1 < text.size() && text[i + 1] == '=' ? i + 2 : 0;
    }
    return 0;
}

// The parts of an encoded word as written.
struct TWordParts
{
    std::string_view charset;
    std::string_view encoding;
    std::string_view text;
};

// The views point into the word, which must outlive them and hold at least its opening "=?", since
// substr(2) throws on less. A missing "?" counts as the end of the word and leaves the later parts
// empty.
TWordParts WordParts(std::string_view word)
{
    const std::size_t charsetEnd = std::min(word.find('?', 2), word.size());
    const std::size_t encodingStart = std::min(charsetEnd + 1, word.size());
    const std::size_t encodingEnd = std::min(word.find('?', encodingStart), word.size());
    const std::size_t textStart = std::min(encodingEnd + 1, word.size());
    // The search starts behind the encoding's "?": in "=?utf-8?Q?=41?=" the "?=" at 9 belongs to
    // the text's start, and the real end is at 13.
    const std::size_t textEnd = std::min(word.find("?=", textStart), word.size());
    return {word.substr(2, charsetEnd - 2), word.substr(encodingStart, encodingEnd - encodingStart),
            word.substr(textStart, textEnd - textStart)};
}

bool IsEncoding(std::string_view encoding, char upper)
{
    // Both cases are accepted because ConvertHeader hands over the encoding as written, while
    // ParseEncodedWord has upper-cased it.
    return encoding.size() == 1 && (encoding[0] == upper || encoding[0] == upper - 'A' + 'a');
}

// The code page of a charset name in any case. The words of a mail, and of one sender's mails, name the
// same charset over and over: the last one is remembered.
TCodePageNumber CharsetCodePage(std::string_view charset)
{
    thread_local std::string lastCharset;
    thread_local TCodePageNumber lastCodePage = cpUndetermined;
    // An empty name is looked up each time, as an empty lastCharset also means that nothing is
    // remembered yet. The comparison is exact, so "utf-8" after "UTF-8" costs a new lookup.
    if (lastCharset.empty() || charset != lastCharset) {
        lastCodePage
            = TCodePage::GetInstance().GetCodePage(TUtility::ToUnicode(TUtility::UpperCase(charset), cpUndetermined));
        // Stored after the lookup, so that one that throws leaves the old name with its old code
        // page.
        lastCharset = charset;
    }
    return lastCodePage;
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
    // Takes effect at the next SetUseNkf(true) that finds no binding; one already loaded stays in
    // use.
    GetInstance().m_loader = std::move(loader);
}

// Returns whether the wanted state was reached: switching off always succeeds, switching on fails
// when no binding could be loaded. The conversions read m_nkf without a lock, so switch only while
// no thread is converting.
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
        // The binding gets no code page here, only the text; an empty result means it could not
        // decode, and the walk below takes over.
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
    // On each round, everything before position is already in the output.
    for (std::size_t at = text.find("=?", position); at != text.npos; at = text.find("=?", position)) {
        if (at > position)
            Append(output, FromAnsi(text.substr(position, at - position)));
        const std::size_t length = EncodedWordLength(text.substr(at));
        if (length == 0) {
            // No complete word starts here, so only the two characters are copied and the search
            // goes on right behind them. That way "=?=?utf-8?B?QQ==?=" still finds the word at 2
            // and gives "=?A".
            output += u"=?";
            position = at + 2;
            continue;
        }
        const std::string_view word = text.substr(at, length);
        position = at + length;
        if (!decodeWords) {
            output += FromAnsi(word);
            continue;
        }
        const TWordParts parts = WordParts(word);
        Append(output, DecodeWord(word, parts.charset, parts.encoding, parts.text));
        // one blank between two encoded words is no part of the text
        const std::string_view rest = text.substr(position);
        // Exactly one blank is dropped, and only before a complete word; two blanks or a tab stay
        // in the text.
        if (rest.starts_with(" =?") && EncodedWordLength(rest.substr(1)) != 0)
            ++position;
    }
    if (position < text.size()) {
        // The text behind the last "=?" piece, or the whole header when it has none, is read in
        // the header's code page, unlike the pieces before a word. -1 stands for undetermined and
        // leads to detection.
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
        // Each unit was narrowed to one byte, so the word's size in bytes is also its length in
        // the UTF-16 text.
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
    // A score of 0 does not count as evidence, even when IsUTF8 says yes, and the code page stays
    // undetermined.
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
    // The lines are converted in one go only when the code page is known and NKF is off. Otherwise
    // each line goes through ToUnicode by itself, so with an undetermined code page each is
    // detected on its own bytes.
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
    // The line breaks are put back before decoding, so that a "=" at the end of a line has the
    // break behind it that makes it a soft one.
    return DecodeQuotedPrintable(TUtility::Join(lines, "\n"));
}

std::string TCharNkfConv::ExtractEncodedWord(std::string_view text)
{
    return std::string(text.substr(0, EncodedWordLength(text)));
}

TCharNkfConv::TEncodedWord TCharNkfConv::ParseEncodedWord(std::string_view word)
{
    const TWordParts parts = WordParts(word);
    TEncodedWord parsed;
    parsed.Word = word;
    parsed.Charset = TUtility::UpperCase(parts.charset);
    parsed.Encoding = TUtility::UpperCase(parts.encoding);
    // Kept as written, since the case of Base64 letters carries data.
    parsed.EncodedText = parts.text;
    return parsed;
}

std::u16string TCharNkfConv::DecodeEncodedWord(const TEncodedWord& word)
{
    return DecodeWord(word.Word, word.Charset, word.Encoding, word.EncodedText);
}

std::u16string TCharNkfConv::DecodeWord(std::string_view word, std::string_view charset, std::string_view encoding,
                                        std::string_view text)
{
    const TCodePageNumber codePage = CharsetCodePage(charset);
    if (codePage == cpUndetermined)
        return FromAnsi(word);
    if (IsEncoding(encoding, 'Q'))
        return DecodeQText(text, codePage);
    if (IsEncoding(encoding, 'B'))
        return ToUnicode(DecodeBase64(text), codePage);
    return FromAnsi(text);
}

std::u16string TCharNkfConv::DecodeQText(std::string_view text, TCodePageNumber codePage)
{
    // "_" stands for a blank, "=5F" for an underscore
    std::u16string decoded = ToUnicode(DecodeQuotedPrintable(text), codePage);
    if (text.find('_') == text.npos)
        return decoded;
    std::string blanked(text);
    std::ranges::replace(blanked, '_', ' ');
    // Blanking before the decoding keeps escaped underscores: "a_b=5Fc" gives "a_b_c" above and "a
    // b_c" here, which differ only where a "_" became a blank, so this text is taken. In Shift_JIS
    // "=83_" is one character, bytes 0x83 0x5F; blanking breaks it, the comparison fails and the
    // first text is used.
    std::u16string withBlanks = ToUnicode(DecodeQuotedPrintable(blanked), codePage);
    if (OnlyUnderscoresBlanked(decoded, withBlanks))
        return withBlanks;
    // an unescaped "_" that is the trail byte of a double-byte character: the underscores that are left
    // after the conversion become blanks
    std::ranges::replace(decoded, u'_', u' ');
    return decoded;
}
