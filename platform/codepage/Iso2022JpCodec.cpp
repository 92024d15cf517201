#include "platform/codepage/Iso2022JpCodec.h"

#include "base/Utf.h"
#include "platform/codepage/CodePageConverter.h"
#include "platform/codepage/KanaWidth.h"

#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int kCells = 94;
constexpr char16_t kReplacement = 0xFFFD;
constexpr char kEsc = '\x1B';
constexpr char kShiftOut = '\x0E';
constexpr char kShiftIn = '\x0F';
constexpr TCodePageNumber cpIso2022Jp = 50220;
constexpr TCodePageNumber cpIso2022JpSio = 50222;

// The character of the two bytes first << 8 | second of a set: U+FFFD where the set has none, 0 where either
// byte is no graphic byte (0x21..0x7E).
using TPairTable = std::vector<char16_t>;

struct TJisTables
{
    TPairTable jisX0208 = TPairTable(0x10000);
    TPairTable jisX0212 = TPairTable(0x10000);
    // UTF-16 unit -> the two JIS X 0208 bytes (first << 8 | second); 0 where there is none
    std::vector<std::uint16_t> toJisX0208 = std::vector<std::uint16_t>(0x10000);
};

// The Shift_JIS bytes of JIS X 0208 row and cell (both from 1).
std::string ShiftJisOf(int row, int cell)
{
    const int lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
    const int trail = row % 2 == 1 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

char16_t SingleCharacter(const std::u16string& text)
{
    return text.size() == 1 && text[0] != kReplacement ? text[0] : 0;
}

// The JIS X 0208 characters that the standard's own mapping gives other code points than CP932, so that
// text in either form (as it comes out of the JIS X 0208 output fix) can be written.
constexpr std::pair<char16_t, std::uint16_t> kStandardForms[] = {
    {0x2014, 0x213D}, {0x2016, 0x2142}, {0x203E, 0x2131}, {0x2212, 0x215D},
    {0x301C, 0x2141}, {0x00A2, 0x2171}, {0x00A3, 0x2172}, {0x00AC, 0x224C},
};

TJisTables BuildTables()
{
    TJisTables tables;
    for (int row = 1; row <= kCells; ++row) {
        for (int cell = 1; cell <= kCells; ++cell) {
            const int index = (row + 0x20) << 8 | (cell + 0x20);
            const char16_t character = SingleCharacter(TCodePageConverter::AnsiToUTF16(ShiftJisOf(row, cell), 932));
            tables.jisX0208[index] = character != 0 ? character : kReplacement;
            // where CP932 holds a character twice (row 2 and row 13, row 2 and row 92) the first is the one
            // CP932 itself writes
            if (character != 0 && tables.toJisX0208[character] == 0) {
                tables.toJisX0208[character] = static_cast<std::uint16_t>((row + 0x20) << 8 | (cell + 0x20));
            }
            const std::string euc = {'\x8F', static_cast<char>(row + 0xA0), static_cast<char>(cell + 0xA0)};
            const char16_t supplement = SingleCharacter(TCodePageConverter::AnsiToUTF16(euc, 20932));
            tables.jisX0212[index] = supplement != 0 ? supplement : kReplacement;
        }
    }
    for (const auto& [character, jis] : kStandardForms) {
        if (tables.toJisX0208[character] == 0) {
            tables.toJisX0208[character] = jis;
        }
    }
    return tables;
}

const TJisTables& Tables()
{
    static const TJisTables tables = BuildTables();
    return tables;
}

enum class TDecodeMode
{
    dmAscii,
    dmKatakana,
    dmJisX0208,
    dmJisX0212
};

// the escape sequences the reader knows, and the mode each switches to; ESC & @ switches nothing
struct TEscape
{
    std::string_view sequence;
    TDecodeMode mode;
    bool switches = true;
};
constexpr TEscape kEscapes[] = {
    {"\x1B(B", TDecodeMode::dmAscii},     {"\x1B(J", TDecodeMode::dmAscii},        {"\x1B(H", TDecodeMode::dmAscii},
    {"\x1B(I", TDecodeMode::dmKatakana},  {"\x1B$@", TDecodeMode::dmJisX0208},     {"\x1B$B", TDecodeMode::dmJisX0208},
    {"\x1B$(B", TDecodeMode::dmJisX0208}, {"\x1B$(O", TDecodeMode::dmJisX0208},    {"\x1B$(Q", TDecodeMode::dmJisX0208},
    {"\x1B$(D", TDecodeMode::dmJisX0212}, {"\x1B&@", TDecodeMode::dmAscii, false},
};

// The escape sequence at the start of rest: its length, and the mode it switches to; 0 for none it knows.
std::size_t EscapeAt(std::string_view rest, TDecodeMode& mode)
{
    // the two that every Japanese mail is made of
    if (rest.size() >= 3 && rest[2] == 'B' && (rest[1] == '$' || rest[1] == '(')) {
        mode = rest[1] == '$' ? TDecodeMode::dmJisX0208 : TDecodeMode::dmAscii;
        return 3;
    }
    for (const TEscape& escape : kEscapes) {
        if (rest.starts_with(escape.sequence)) {
            if (escape.switches)
                mode = escape.mode;
            return escape.sequence.size();
        }
    }
    return 0;
}

bool IsGraphic(unsigned char byte)
{
    return byte >= 0x21 && byte <= 0x7E;
}

// ASCII that switches nothing: printable (the one test most bytes take), or a control byte but the three
// that switch the character set
bool IsPlainAscii(unsigned char byte)
{
    return static_cast<unsigned char>(byte - 0x20) < 0x60
        || (byte < 0x20 && byte != kEsc && byte != kShiftOut && byte != kShiftIn);
}

char16_t HalfWidthKatakana(unsigned char byte)
{
    // 0x21..0x5F of JIS X 0201 katakana
    return byte <= 0x5F ? static_cast<char16_t>(0xFF40 + byte) : kReplacement;
}

class TEncoder
{
public:
    TEncoder(TCodePageNumber codePage, std::size_t length)
        : m_codePage(codePage)
    {
        m_out.reserve(length * 2 + 8);
    }

    void Put(std::u16string_view text)
    {
        const auto& toJis = Tables().toJisX0208;
        std::size_t i = 0;
        while (i < text.size()) {
            const char16_t c = text[i];
            if (c == 0x1B || c == kShiftOut || c == kShiftIn) {
                // written as they are they would switch the reader's character set
                PutJis(0);
                ++i;
            } else if (c < 0x80) {
                SwitchTo(TEncodeMode::emAscii);
                m_out += static_cast<char>(c);
                ++i;
            } else if (TKanaWidth::IsHalfWidthKatakana(c) && m_codePage != cpIso2022Jp) {
                SwitchTo(m_codePage == cpIso2022JpSio ? TEncodeMode::emShifted : TEncodeMode::emKatakana);
                m_out += static_cast<char>(c - 0xFF40);
                ++i;
            } else {
                std::size_t consumed = 1;
                char16_t character = c;
                if (TKanaWidth::IsHalfWidthKatakana(c)) {
                    character = TKanaWidth::FullWidthKatakana(text, i, consumed);
                } else if (CodePointAt(text, i).second == 2) {
                    consumed = 2; // no code point beyond the BMP has a JIS X 0208 code
                    character = 0;
                }
                PutJis(character != 0 ? toJis[character] : 0);
                i += consumed;
            }
        }
        SwitchTo(TEncodeMode::emAscii);
    }

    std::string Take() { return std::move(m_out); }

private:
    enum class TEncodeMode
    {
        emAscii,
        emJisX0208,
        emKatakana,
        emShifted
    };

    void PutJis(std::uint16_t jis)
    {
        if (jis == 0) {
            SwitchTo(TEncodeMode::emAscii);
            m_out += '?';
            return;
        }
        SwitchTo(TEncodeMode::emJisX0208);
        m_out += static_cast<char>(jis >> 8);
        m_out += static_cast<char>(jis & 0xFF);
    }

    void SwitchTo(TEncodeMode mode)
    {
        if (mode == m_mode) {
            return;
        }
        if (m_mode == TEncodeMode::emShifted) {
            m_out += kShiftIn;
            m_mode = TEncodeMode::emAscii;
        }
        switch (mode) {
        case TEncodeMode::emAscii:
            if (m_mode != TEncodeMode::emAscii) {
                m_out += "\x1B(B";
            }
            break;
        case TEncodeMode::emJisX0208:
            m_out += "\x1B$B";
            break;
        case TEncodeMode::emKatakana:
            m_out += "\x1B(I";
            break;
        case TEncodeMode::emShifted:
            // SO calls the katakana set in over ASCII
            if (m_mode != TEncodeMode::emAscii) {
                m_out += "\x1B(B";
            }
            m_out += kShiftOut;
            break;
        }
        m_mode = mode;
    }

    TCodePageNumber m_codePage;
    TEncodeMode m_mode = TEncodeMode::emAscii;
    std::string m_out;
};

// The plain ASCII from bytes[i] on, sixteen bytes at a time, copied to out[written]: stops before the
// sixteen that hold an escape, a shift or an eight-bit byte, and returns where it stopped.
std::size_t CopyAsciiRun(std::string_view bytes, std::size_t i, char16_t* out, std::size_t& written)
{
#if defined(__SSE2__)
    const __m128i escape = _mm_set1_epi8(kEsc);
    const __m128i shiftOut = _mm_set1_epi8(kShiftOut);
    const __m128i shiftIn = _mm_set1_epi8(kShiftIn);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= bytes.size(); i += 16, written += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        const __m128i switches
            = _mm_or_si128(_mm_cmpeq_epi8(chunk, escape),
                           _mm_or_si128(_mm_cmpeq_epi8(chunk, shiftOut), _mm_cmpeq_epi8(chunk, shiftIn)));
        // the top bit of a byte: eight-bit, or one that switches
        if (_mm_movemask_epi8(_mm_or_si128(chunk, switches)) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written + 8), _mm_unpackhi_epi8(chunk, zero));
    }
#endif
    return i;
}

// The bytes decoded into out, which has room for bytes.size() units; returns the number written.
std::size_t DecodeInto(std::string_view bytes, char16_t* out)
{
    const TJisTables& tables = Tables();
    std::size_t written = 0;
    TDecodeMode mode = TDecodeMode::dmAscii;
    bool shifted = false;
    std::size_t i = 0;
    const std::size_t size = bytes.size();
    const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    while (i < size) {
        if (mode == TDecodeMode::dmAscii && !shifted) {
            // the bulk of a mail: plain ASCII up to the next escape, shift or eight-bit byte
            i = CopyAsciiRun(bytes, i, out, written);
            for (unsigned char byte; i < size && IsPlainAscii(byte = byteAt(i)); ++i)
                out[written++] = byte;
            if (i == size)
                break;
        } else if (!shifted && mode != TDecodeMode::dmKatakana) {
            const char16_t* const set = (mode == TDecodeMode::dmJisX0208 ? tables.jisX0208 : tables.jisX0212).data();
            for (char16_t character; i + 1 < size && (character = set[byteAt(i) << 8 | byteAt(i + 1)]) != 0; i += 2)
                out[written++] = character;
            if (i == size)
                break;
        }
        const auto byte = byteAt(i);
        if (byte == kEsc) {
            if (const std::size_t length = EscapeAt(bytes.substr(i), mode); length != 0) {
                i += length;
                continue;
            }
            out[written++] = byte;
            ++i;
        } else if (byte == kShiftOut || byte == kShiftIn) {
            shifted = byte == kShiftOut;
            ++i;
        } else if (byte == '\r' || byte == '\n') {
            mode = TDecodeMode::dmAscii;
            shifted = false;
            out[written++] = byte;
            ++i;
        } else if (byte >= 0x80) {
            out[written++] = byte >= 0xA1 && byte <= 0xDF ? static_cast<char16_t>(0xFF61 + byte - 0xA1) : kReplacement;
            ++i;
        } else if (!IsGraphic(byte)) {
            out[written++] = byte;
            ++i;
        } else if (shifted || mode == TDecodeMode::dmKatakana) {
            out[written++] = HalfWidthKatakana(byte);
            ++i;
        } else {
            // a lead without its second byte (the run above took every pair); what follows is read on its own
            out[written++] = kReplacement;
            ++i;
        }
    }
    return written;
}

} // namespace

namespace TIso2022JpCodec {
std::u16string Decode(std::string_view bytes)
{
    std::u16string out(bytes.size(), u'\0'); // never more characters than bytes
    out.resize(DecodeInto(bytes, out.data()));
    return out;
}

std::string Encode(std::u16string_view text, TCodePageNumber codePage)
{
    TEncoder encoder(codePage, text.size());
    encoder.Put(text);
    return encoder.Take();
}
} // namespace TIso2022JpCodec
