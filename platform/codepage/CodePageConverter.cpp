/*
 * Looks the code page up in a sorted table, whose entry picks the route: byte shuffling for
 * UTF-16, the ISO-2022-JP codec, or an iconv handle cached per thread and direction. On the iconv
 * route the converter runs until it stops at input it rejects; the code writes a replacement,
 * skips that input and runs it again. Encoding to 932 goes through a table shared by all threads
 * and filled from iconv one character at a time. The ISO-2022-JP codec builds its tables by
 * calling back here for 932, so that page must not depend on the codec.
 */
#include "platform/codepage/CodePageConverter.h"

#include "base/Utf.h"
#include "platform/codepage/Iso2022JpCodec.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {
enum class TConverterKind
{
    ckIconv,
    ckUtf16LE,
    ckUtf16BE,
    ckIso2022Jp
};

// One supported code page; iconvName is null for the kinds that do not go through iconv.
struct TCodePageEntry
{
    TCodePageNumber codePage;
    TConverterKind kind;
    const char* iconvName;
    // bytes skipped past one that cannot be decoded: whole code units for the UTF-32 forms
    std::size_t unitSize = 1;
};

// Sorted by code page.
constexpr TCodePageEntry kCodePages[] = {
    {437, TConverterKind::ckIconv, "IBM437"},         {737, TConverterKind::ckIconv, "CP737"},
    {775, TConverterKind::ckIconv, "CP775"},          {850, TConverterKind::ckIconv, "IBM850"},
    {852, TConverterKind::ckIconv, "IBM852"},         {855, TConverterKind::ckIconv, "IBM855"},
    {857, TConverterKind::ckIconv, "IBM857"},         {858, TConverterKind::ckIconv, "IBM858"},
    {860, TConverterKind::ckIconv, "IBM860"},         {861, TConverterKind::ckIconv, "IBM861"},
    {862, TConverterKind::ckIconv, "IBM862"},         {863, TConverterKind::ckIconv, "IBM863"},
    {864, TConverterKind::ckIconv, "IBM864"},         {865, TConverterKind::ckIconv, "IBM865"},
    {866, TConverterKind::ckIconv, "IBM866"},         {869, TConverterKind::ckIconv, "IBM869"},
    {874, TConverterKind::ckIconv, "CP874"},          {932, TConverterKind::ckIconv, "CP932"},
    {936, TConverterKind::ckIconv, "CP936"},          {949, TConverterKind::ckIconv, "CP949"},
    {950, TConverterKind::ckIconv, "CP950"},          {1200, TConverterKind::ckUtf16LE, nullptr},
    {1201, TConverterKind::ckUtf16BE, nullptr},       {1250, TConverterKind::ckIconv, "CP1250"},
    {1251, TConverterKind::ckIconv, "CP1251"},        {1252, TConverterKind::ckIconv, "CP1252"},
    {1253, TConverterKind::ckIconv, "CP1253"},        {1254, TConverterKind::ckIconv, "CP1254"},
    {1255, TConverterKind::ckIconv, "CP1255"},        {1256, TConverterKind::ckIconv, "CP1256"},
    {1257, TConverterKind::ckIconv, "CP1257"},        {1258, TConverterKind::ckIconv, "CP1258"},
    {1361, TConverterKind::ckIconv, "JOHAB"},         {10000, TConverterKind::ckIconv, "MACINTOSH"},
    {10007, TConverterKind::ckIconv, "MAC-CYRILLIC"}, {12000, TConverterKind::ckIconv, "UTF-32LE", 4},
    {12001, TConverterKind::ckIconv, "UTF-32BE", 4},  {20127, TConverterKind::ckIconv, "ASCII"},
    {20866, TConverterKind::ckIconv, "KOI8-R"},       {20932, TConverterKind::ckIconv, "EUC-JP-MS"},
    {21866, TConverterKind::ckIconv, "KOI8-U"},       {28591, TConverterKind::ckIconv, "ISO-8859-1"},
    {28592, TConverterKind::ckIconv, "ISO-8859-2"},   {28593, TConverterKind::ckIconv, "ISO-8859-3"},
    {28594, TConverterKind::ckIconv, "ISO-8859-4"},   {28595, TConverterKind::ckIconv, "ISO-8859-5"},
    {28596, TConverterKind::ckIconv, "ISO-8859-6"},   {28597, TConverterKind::ckIconv, "ISO-8859-7"},
    {28598, TConverterKind::ckIconv, "ISO-8859-8"},   {28599, TConverterKind::ckIconv, "ISO-8859-9"},
    {28603, TConverterKind::ckIconv, "ISO-8859-13"},  {28605, TConverterKind::ckIconv, "ISO-8859-15"},
    {38598, TConverterKind::ckIconv, "ISO-8859-8"},   {50220, TConverterKind::ckIso2022Jp, nullptr},
    {50221, TConverterKind::ckIso2022Jp, nullptr},    {50222, TConverterKind::ckIso2022Jp, nullptr},
    {50225, TConverterKind::ckIconv, "ISO-2022-KR"},  {51932, TConverterKind::ckIconv, "EUC-JP-MS"},
    {51936, TConverterKind::ckIconv, "EUC-CN"},       {51949, TConverterKind::ckIconv, "EUC-KR"},
    {54936, TConverterKind::ckIconv, "GB18030"},      {65000, TConverterKind::ckIconv, "UTF-7"},
    {65001, TConverterKind::ckIconv, "UTF-8"},
};
// FindEntry searches by halves, so an entry out of order could be missed without any error.
static_assert(std::ranges::is_sorted(kCodePages, {}, &TCodePageEntry::codePage));

// Naming the byte order keeps iconv from writing a byte order mark, as it may for plain "UTF-16",
// and lets the buffers be used directly as char16_t.
constexpr const char* kNativeUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kReplacement = 0xFFFD;
constexpr TCodePageNumber cpUtf7 = 65000;
constexpr TCodePageNumber cpUtf8 = 65001;
constexpr TCodePageNumber cpShiftJis = 932;

// Null for a number that is not in the table, cpUndetermined among them. Code page 0 yields the
// entry of 932, so callers compare entry->codePage and not the number they were given.
const TCodePageEntry* FindEntry(TCodePageNumber codePage)
{
    if (codePage == 0) {
        codePage = cpAnsi;
    }
    const auto* it = std::ranges::lower_bound(kCodePages, codePage, {}, &TCodePageEntry::codePage);
    return it != std::end(kCodePages) && it->codePage == codePage ? it : nullptr;
}

enum class TDirection
{
    drDecode,
    drEncode
};

struct TIconvCloser
{
    // The unique_ptr does not call this for a null handle, so a cached failure closes nothing.
    void operator()(void* handle) const noexcept { iconv_close(static_cast<iconv_t>(handle)); }
};
using TIconvHandle = std::unique_ptr<void, TIconvCloser>;

struct TCachedConverter
{
    TCodePageNumber codePage;
    TDirection direction;
    TIconvHandle handle; // empty when the library lacks the converter
};

// An iconv_t carries conversion state, so each thread opens its own and keeps it for later calls.
iconv_t Converter(const TCodePageEntry& entry, TDirection direction)
{
    // The handles are closed when the thread ends; the vector owns them and callers only borrow.
    thread_local std::vector<TCachedConverter> cache;
    for (const auto& cached : cache) {
        if (cached.codePage == entry.codePage && cached.direction == direction) {
            return cached.handle ? static_cast<iconv_t>(cached.handle.get()) : nullptr;
        }
    }
    // iconv_open takes the target first and the source second.
    iconv_t handle = direction == TDirection::drDecode ? iconv_open(kNativeUtf16, entry.iconvName)
                                                       : iconv_open(entry.iconvName, kNativeUtf16);
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        handle = nullptr;
    }
    // A failed open is stored too, as an empty handle, so the library is asked once per thread for
    // a converter it lacks.
    cache.push_back({entry.codePage, direction, TIconvHandle(handle)});
    return handle;
}

// Converts what in points at (or flushes the shift state when in is null) into out from writtenBytes
// on, growing out as needed. False when iconv stops at input it cannot convert.
template <typename TString>
bool RunIconv(iconv_t handle, char** in, std::size_t* inLeft, TString& out, std::size_t& writtenBytes)
{
    for (;;) {
        // Taken afresh on each pass because the resize below may move the buffer; only the offset
        // writtenBytes carries over.
        char* base = reinterpret_cast<char*>(out.data());
        char* outPosition = base + writtenBytes;
        std::size_t outLeft = out.size() * sizeof(out[0]) - writtenBytes;
        const std::size_t result = iconv(handle, in, inLeft, &outPosition, &outLeft);
        writtenBytes = static_cast<std::size_t>(outPosition - base);
        if (result != static_cast<std::size_t>(-1)) {
            return true;
        }
        // E2BIG means the output is full. iconv has already moved in and inLeft past what it
        // converted, so the next pass resumes there. Other errors are left to the caller, with in
        // at the offending input.
        if (errno != E2BIG) {
            return false;
        }
        // The added 16 makes even an empty buffer grow.
        out.resize(out.size() * 2 + 16);
    }
}

std::u16string IconvDecode(iconv_t handle, std::string_view bytes, const TCodePageEntry& entry)
{
    // The handle is reused between calls, so any shift state left in it is cleared before new
    // text.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    // no code page of ours gives more UTF-16 units than it has bytes
    std::u16string out(bytes.size() + 8, u'\0');
    std::size_t writtenBytes = 0;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    // Each failed run is followed by a skip of at least one byte, so the loop ends.
    while (inLeft > 0 && !RunIconv(handle, &in, &inLeft, out, writtenBytes)) {
        // a byte the code page rejects, or a sequence cut off by the end: mark it and go on with the rest
        if (writtenBytes / 2 + 1 > out.size()) {
            out.resize(out.size() * 2 + 16);
        }
        const auto bad = static_cast<unsigned char>(*in);
        // UTF-7 decoders differ on the optional direct characters (~ \); keep them as they stand
        out[writtenBytes / 2] = entry.codePage == cpUtf7 && bad < 0x80 ? bad : kReplacement;
        writtenBytes += 2;
        // In UTF-32 a bad unit is skipped as four bytes; a skip of one would leave the rest
        // misaligned. With only two bytes left of a cut-off unit, those two are skipped.
        const std::size_t skip = std::min(entry.unitSize, inLeft);
        in += skip;
        inLeft -= skip;
    }
    // A decoder may hold back a character while it waits for a combining mark; this flush writes
    // it out.
    RunIconv(handle, nullptr, nullptr, out, writtenBytes);
    out.resize(writtenBytes / 2);
    return out;
}

// The "?" goes through the converter so that it takes the form the code page needs at this point:
// UTF-32LE gets 3F 00 00 00, and a stateful encoding can first leave its shifted set. The bare
// byte is written only if the converter refuses the "?" as well.
void AppendQuestionMark(iconv_t handle, std::string& out, std::size_t& writtenBytes)
{
    char16_t question = u'?';
    char* in = reinterpret_cast<char*>(&question);
    std::size_t inLeft = sizeof(question);
    if (!RunIconv(handle, &in, &inLeft, out, writtenBytes)) {
        if (writtenBytes + 1 > out.size()) {
            out.resize(out.size() * 2 + 16);
        }
        out[writtenBytes++] = '?';
    }
}

// Appends the text to out.
void IconvEncode(iconv_t handle, std::u16string_view text, std::string& out)
{
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    std::size_t writtenBytes = out.size();
    // A first guess, not a limit: UTF-32 needs four bytes per unit, and RunIconv grows the buffer
    // when it runs out.
    out.resize(writtenBytes + text.size() * 2 + 16);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char16_t);
    while (inLeft > 0 && !RunIconv(handle, &in, &inLeft, out, writtenBytes)) {
        // a character the code page cannot hold, or a surrogate half without its partner
        const auto* unit = reinterpret_cast<const char16_t*>(in);
        std::size_t skip = sizeof(char16_t);
        // A whole pair is skipped together, so U+1F600 (D83D DE00) gives one "?" and not two. A
        // lone half is skipped by itself.
        if (IsHighSurrogate(unit[0]) && inLeft >= 2 * sizeof(char16_t) && IsLowSurrogate(unit[1])) {
            skip *= 2;
        }
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
        AppendQuestionMark(handle, out, writtenBytes);
    }
    // Ends any shifted state, so that whatever is appended after this text starts in the initial
    // set.
    RunIconv(handle, nullptr, nullptr, out, writtenBytes);
    out.resize(writtenBytes);
}

// CP932 written from a table of what the system's converter writes for each character on its own (it keeps
// no state), filled in as the characters come: the converter is slow on long texts with characters that
// CP932 lacks. An entry is 0 until known, else the byte count (1 or 2) above the bytes.
std::atomic<std::uint32_t> g_cp932Codes[0x10000];

std::uint32_t NewCp932Code(iconv_t handle, char16_t c);

// The table entry for c, asking the converter only while it is 0. "A" gives 0x10041 and U+3042,
// whose bytes are 82 A0, gives 0x282A0. The count in the upper half keeps U+0000, stored as
// 0x10000, apart from an unknown entry.
inline std::uint32_t Cp932Code(iconv_t handle, char16_t c)
{
    // Relaxed order is enough: each entry stands alone, and threads that fill the same one at once
    // store the same value.
    const std::uint32_t code = g_cp932Codes[c].load(std::memory_order_relaxed);
    return code != 0 ? code : NewCp932Code(handle, c);
}

// whether CP932 writes every ASCII character as its own byte, as it does on every system known
bool AsciiIsCp932(iconv_t handle)
{
    // Worked out once for the process, with the handle of the first caller; the handles of later
    // calls are not used.
    static const bool same = [handle] {
        for (char16_t c = 0; c < 0x80; ++c) {
            if (Cp932Code(handle, c) != (1u << 16 | c))
                return false;
        }
        return true;
    }();
    return same;
}

// Encodes c alone and stores the result. A character CP932 lacks comes back as "?" and is stored
// as 0x1003F, so it costs the slow path only once. Any length but one or two bytes returns 0 and
// stays out of the table. Callers handle surrogates before they get here.
[[gnu::noinline]] std::uint32_t NewCp932Code(iconv_t handle, char16_t c)
{
    std::uint32_t code = 0;
    std::string bytes;
    IconvEncode(handle, std::u16string_view(&c, 1), bytes);
    if (bytes.size() == 1)
        code = 1u << 16 | static_cast<unsigned char>(bytes[0]);
    else if (bytes.size() == 2)
        code = 2u << 16 | static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]);
    else
        return 0;
    g_cp932Codes[c].store(code, std::memory_order_relaxed);
    return code;
}

void EncodeCp932(iconv_t handle, std::u16string_view text, std::string& out)
{
    std::size_t written = out.size();
    // Two bytes per unit is the most a table entry or a "?" can take, so the loop writes by index
    // without checking for room.
    out.resize(written + text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            // no character beyond the basic plane is in CP932; a pair goes as one "?"
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
                ++i;
            out[written++] = '?';
            continue;
        }
        const std::uint32_t code = Cp932Code(handle, c);
        if (code == 0) {
            // what the converter gives for the character does not fit the table
            out.resize(written);
            // IconvEncode appends at the end of out, hence the cut to the written length before it
            // and the new room for the remaining units after it.
            IconvEncode(handle, text.substr(i, 1), out);
            written = out.size();
            out.resize(written + (text.size() - i) * 2);
        } else if (code >> 16 == 2) {
            out[written++] = static_cast<char>(code >> 8 & 0xFF);
            out[written++] = static_cast<char>(code & 0xFF);
        } else {
            out[written++] = static_cast<char>(code & 0xFF);
        }
    }
    out.resize(written);
}

// The ISO-2022-JP tables are built from the CP932 converter, which a system has or lacks for good.
bool HasJisTables()
{
    static const bool has = TCodePageConverter::IsKnownCodePage(932);
    return has;
}

// Pairs the bytes without checking surrogates, so lone halves pass through. Bytes 42 30 give
// U+3042 in little-endian order. An odd last byte is dropped.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        out[i] = bigEndian ? static_cast<char16_t>(first << 8 | second) : static_cast<char16_t>(second << 8 | first);
    }
    return out;
}

// Writes no byte order mark and leaves lone surrogate halves as they are.
std::string EncodeUtf16(std::u16string_view text, bool bigEndian)
{
    std::string out(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto high = static_cast<char>(text[i] >> 8);
        const auto low = static_cast<char>(text[i] & 0xFF);
        out[2 * i] = bigEndian ? high : low;
        out[2 * i + 1] = bigEndian ? low : high;
    }
    return out;
}
} // namespace

namespace TCodePageConverter {
std::u16string AnsiToUTF16(std::string_view bytes, TCodePageNumber codePage)
{
    const TCodePageEntry* entry = FindEntry(codePage);
    if (entry == nullptr) {
        return {};
    }
    switch (entry->kind) {
    case TConverterKind::ckUtf16LE:
        return DecodeUtf16(bytes, false);
    case TConverterKind::ckUtf16BE:
        return DecodeUtf16(bytes, true);
    case TConverterKind::ckIso2022Jp:
        return HasJisTables() ? TIso2022JpCodec::Decode(bytes) : std::u16string();
    case TConverterKind::ckIconv:
        break;
    }
    iconv_t handle = Converter(*entry, TDirection::drDecode);
    return handle != nullptr ? IconvDecode(handle, bytes, *entry) : std::u16string();
}

std::string UTF16ToAnsi(std::u16string_view text, TCodePageNumber codePage)
{
    std::string out;
    AppendUTF16ToAnsi(out, text, codePage);
    return out;
}

// For an unknown code page or a missing converter, out stays as it was.
void AppendUTF16ToAnsi(std::string& out, std::u16string_view text, TCodePageNumber codePage)
{
    const TCodePageEntry* entry = FindEntry(codePage);
    if (entry == nullptr) {
        return;
    }
    switch (entry->kind) {
    case TConverterKind::ckUtf16LE:
        out += EncodeUtf16(text, false);
        return;
    case TConverterKind::ckUtf16BE:
        out += EncodeUtf16(text, true);
        return;
    case TConverterKind::ckIso2022Jp:
        if (HasJisTables()) {
            // The page number goes along because the codec writes half-width katakana differently
            // for each of the three pages: full-width for 50220, after an escape for 50221,
            // between shift codes for 50222.
            out += TIso2022JpCodec::Encode(text, entry->codePage);
        }
        return;
    case TConverterKind::ckIconv:
        break;
    }
    // Opened for UTF-8 as well, though AppendUtf8 does not use it, so the page gives nothing where
    // IsKnownCodePage would call it unknown.
    iconv_t handle = Converter(*entry, TDirection::drEncode);
    if (handle == nullptr) {
        return;
    }
    if (entry->codePage == cpUtf8) {
        // as the system's converter writes it: a surrogate half without its partner is a "?"
        AppendUtf8(out, text, "?");
        return;
    }
    if (entry->codePage == cpShiftJis) {
        EncodeCp932(handle, text, out);
        return;
    }
    IconvEncode(handle, text, out);
}

bool AppendUTF8ToAnsi(std::string& out, std::string_view text, TCodePageNumber codePage)
{
    const TCodePageEntry* entry = FindEntry(codePage);
    if (entry == nullptr || entry->kind != TConverterKind::ckIconv || entry->codePage != cpShiftJis)
        return false;
    iconv_t handle = Converter(*entry, TDirection::drEncode);
    // The loop below copies ASCII unchanged, which is right only if the converter maps each ASCII
    // character to its own byte.
    if (handle == nullptr || !AsciiIsCp932(handle))
        return false;
    const std::size_t start = out.size();
    // no character takes more bytes in CP932 than in UTF-8 (but for what the converter writes itself)
    out.resize(start + text.size());
    std::size_t written = start;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Also false past the end of the text, so a sequence cut off there counts as malformed.
    const auto continues = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            // ASCII as it stands, eight bytes at a time while they are all ASCII (out has room for them)
            std::uint64_t eight = 0;
            while (i + sizeof eight <= text.size()) {
                std::memcpy(&eight, text.data() + i, sizeof eight);
                // The mask tests the top bit of all eight bytes at once. On a hit nothing of this
                // group has been copied, and the byte loop below takes the ASCII in front of the
                // first other byte.
                if ((eight & 0x8080808080808080u) != 0)
                    break;
                std::memcpy(out.data() + written, &eight, sizeof eight);
                written += sizeof eight;
                i += sizeof eight;
            }
            for (; i < text.size() && byte(i) < 0x80; ++i)
                out[written++] = text[i];
            continue;
        }
        char32_t c = 0;
        // Stays 0 for anything that is not well-formed UTF-8: a stray continuation byte, an
        // overlong form, a surrogate or a value above U+10FFFF. Leads C0 and C1 match no branch,
        // since they could only begin overlong forms.
        std::size_t length = 0;
        if (lead >= 0xF0 && lead <= 0xF4 && continues(i + 1) && continues(i + 2) && continues(i + 3)) {
            c = (lead & 0x07u) << 18 | (byte(i + 1) & 0x3Fu) << 12 | (byte(i + 2) & 0x3Fu) << 6 | (byte(i + 3) & 0x3Fu);
            length = 4;
            if (c < 0x10000 || c > 0x10FFFF)
                length = 0;
        } else if (lead >= 0xE0 && lead <= 0xEF && continues(i + 1) && continues(i + 2)) {
            // E3 81 82 gives 0x3000, 0x40 and 2, together U+3042.
            c = (lead & 0x0Fu) << 12 | (byte(i + 1) & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu);
            length = c < 0x800 || (c >= 0xD800 && c <= 0xDFFF) ? 0 : 3;
        } else if (lead >= 0xC2 && lead <= 0xDF && continues(i + 1)) {
            c = (lead & 0x1Fu) << 6 | (byte(i + 1) & 0x3Fu);
            length = 2;
        }
        if (length == 0) {
            // Drops what was already converted, so the caller can start over with
            // AppendUTF16ToAnsi.
            out.resize(start);
            return false;
        }
        i += length;
        if (c > 0xFFFF) {
            // no character beyond the basic plane is in CP932
            out[written++] = '?';
            continue;
        }
        const auto unit = static_cast<char16_t>(c);
        const std::uint32_t code = Cp932Code(handle, unit);
        if (code >> 16 == 2) {
            out[written++] = static_cast<char>(code >> 8 & 0xFF);
            out[written++] = static_cast<char>(code & 0xFF);
        } else if (code != 0) {
            out[written++] = static_cast<char>(code & 0xFF);
        } else {
            out.resize(written);
            IconvEncode(handle, std::u16string_view(&unit, 1), out);
            written = out.size();
            // i is already past this character, so the new room covers just the bytes still to be
            // read.
            out.resize(written + text.size() - i);
        }
    }
    out.resize(written);
    return true;
}

bool IsKnownCodePage(TCodePageNumber codePage)
{
    const TCodePageEntry* entry = FindEntry(codePage);
    if (entry == nullptr) {
        return false;
    }
    switch (entry->kind) {
    case TConverterKind::ckUtf16LE:
    case TConverterKind::ckUtf16BE:
        return true;
    case TConverterKind::ckIso2022Jp:
        return HasJisTables();
    case TConverterKind::ckIconv:
        break;
    }
    // Both directions must open; the handles stay cached for later conversions on this thread.
    return Converter(*entry, TDirection::drDecode) != nullptr && Converter(*entry, TDirection::drEncode) != nullptr;
}
} // namespace TCodePageConverter
