#pragma once

#include "mail/INkfBinding.h"
#include "platform/codepage/CodePageNumber.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The mail model's way from raw mail bytes to UTF-16: encoded words of headers, code-page conversion with
// detection, Base64 and quoted-printable. It also holds the switch that sends conversions through the NKF
// library. The switch is set on the GUI thread only, at start and from the settings dialog, never while
// mails are decoded; while it is on, mails are decoded on one thread at a time.
class TCharNkfConv
{
public:
    // One encoded word "=?charset?encoding?text?=" taken apart; charset and encoding upper-cased.
    struct TEncodedWord
    {
        std::string Charset;
        std::string Encoding;
        std::string EncodedText;
        std::string Word;
    };

    // Loads the library; null when it cannot be loaded or lacks an entry point.
    using TNkfLoader = std::function<std::unique_ptr<INkfBinding>()>;

    static TCharNkfConv& GetInstance();

    // Loads the library in place of NKF32.DLL from the program's folder and the loader's paths; an empty
    // loader puts those back.
    static void SetNkfLoader(TNkfLoader loader);
    // True when the switch now stands as asked; false when the library could not be loaded.
    static bool SetUseNkf(bool use);
    static bool IsUseNkf();

    // Header text with encoded words; code page -1 stands for 0xFFFF (detect).
    static std::u16string DecodeHeader(std::string_view text, int codePage);
    // Header text converted as DecodeHeader converts it, its encoded words left as they stand, so that
    // its structure (an address list) can be read before DecodeEncodedWords decodes its parts.
    static std::u16string ToUnicodeKeepingEncodedWords(std::string_view text, int codePage);
    // The encoded words of a text that is UTF-16 already; the text around them stays.
    static std::u16string DecodeEncodedWords(std::u16string_view text);
    // Code page 0xFFFF detects the code page from the first 102,400 bytes (CheckCharset).
    static std::u16string ToUnicode(std::string_view bytes, TCodePageNumber codePage);
    static std::u16string ToUnicode(std::string_view bytes);
    // Each line as ToUnicode converts it, 0xFFFF detecting each line's own code page.
    static std::vector<std::u16string> ToUnicodeLines(std::span<const std::string_view> lines,
                                                      TCodePageNumber codePage);
    // The code page of the first 102,400 bytes, 0xFFFF when it cannot be told. Where the scores of the
    // Japanese encodings leave it open, valid UTF-8 holding a multi-byte sequence is UTF-8.
    static TCodePageNumber CheckCharset(std::string_view bytes);
    static std::string DecodeBase64(std::string_view text);
    static std::string DecodeQuotedPrintable(std::string_view text);
    // The lines joined with LF, then decoded.
    static std::string DecodeQuotedPrintableLines(const std::vector<std::string>& lines);

    // The complete encoded word at the start of a text that begins with "=?"; empty when there is none.
    static std::string ExtractEncodedWord(std::string_view text);
    static TEncodedWord ParseEncodedWord(std::string_view word);
    static std::u16string DecodeEncodedWord(const TEncodedWord& word);

    TCharNkfConv(const TCharNkfConv&) = delete;
    TCharNkfConv& operator=(const TCharNkfConv&) = delete;

private:
    TCharNkfConv() = default;

    static std::u16string ConvertHeader(std::string_view text, int codePage, bool decodeWords);
    static std::u16string DecodeQText(std::string_view text, TCodePageNumber codePage);
    // An encoded word from its parts, charset and encoding in any case.
    static std::u16string DecodeWord(std::string_view word, std::string_view charset, std::string_view encoding,
                                     std::string_view text);

    // loaded exactly while the switch is on
    std::unique_ptr<INkfBinding> m_nkf;
    TNkfLoader m_loader;
};
