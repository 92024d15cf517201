// A small stand-in for NKF32.DLL with its six entry points. Conversions go through iconv; the options it
// receives are recorded, and calls that overlap or split an option from its conversion are noticed, for
// the tests to read through the NkfStub* entry points.
#include <iconv.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// C linkage keeps the names unmangled for a lookup by name, and default visibility exports them
// even when the library is built with hidden symbols.
#define NKF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// The values index the name table in IconvName and are packed into four bits each, so the order
// must match that table and no value may exceed 15.
enum TCode : int
{
    kShiftJis,
    kEucJp,
    kIso2022Jp,
    kUtf16Le,
    kUtf16Be,
    kUtf8,
};

const char* IconvName(int code)
{
    static const char* const names[] = {"CP932", "EUC-JP", "ISO-2022-JP", "UTF-16LE", "UTF-16BE", "UTF-8"};
    return names[code];
}

// input code, output code and the MIME flag, packed so that racing calls cannot tear them
std::atomic<int> g_options{kShiftJis | kShiftJis << 4};
// Hash of the thread that last set the options. It starts at 0, so a conversion without any
// SetNkfOption before it normally counts as an overlap too.
std::atomic<std::size_t> g_optionThread{0};
// Number of SetNkfOption and NkfConvert calls running at this moment, kept by TEntered.
std::atomic<int> g_inside{0};
// Once raised it stays up until NkfStubReset.
std::atomic<bool> g_overlapped{false};
std::atomic<bool> g_emptyOutput{false};
std::atomic<int> g_conversions{0};
std::mutex g_logLock;
std::string g_log;

std::size_t ThisThread()
{
    return std::hash<std::thread::id>{}(std::this_thread::get_id());
}

// Scope guard that notices concurrent calls without blocking them. fetch_add returns the count
// before the increment, so a value other than 0 means another call is still inside.
struct TEntered
{
    TEntered()
    {
        if (g_inside.fetch_add(1) != 0)
            g_overlapped = true;
    }
    ~TEntered() { g_inside.fetch_sub(1); }
};

// Reads the option letter by letter: a later letter overrides an earlier one and unknown
// characters are ignored. "-mSw" gives input 0, output 5 and the MIME flag, packed as 0 + 80 + 256
// = 336. It can go unused because SetNkfOption may be compiled out.
[[maybe_unused]] int ParseOptions(std::string_view option)
{
    int input = kShiftJis;
    int output = kShiftJis;
    bool mime = false;
    for (std::size_t i = 0; i < option.size(); ++i) {
        switch (option[i]) {
        case 'w':
            output = kUtf8;
            break;
        case 's':
            output = kShiftJis;
            break;
        case 'm':
            mime = true;
            break;
        case 'S':
            input = kShiftJis;
            break;
        case 'E':
            input = kEucJp;
            break;
        case 'J':
            input = kIso2022Jp;
            break;
        case 'W':
            input = kUtf8;
            // A bare W means UTF-8; only a following 16L or 16B makes it UTF-16. At the end of the
            // option substr gives an empty view, since i + 1 is at most the size.
            if (option.substr(i + 1, 3) == "16L" || option.substr(i + 1, 3) == "16B") {
                input = option[i + 3] == 'L' ? kUtf16Le : kUtf16Be;
                i += 3;
            }
            break;
        default:
            break;
        }
    }
    // Bits 0 to 3 hold the input code, bits 4 to 7 the output code and bit 8 the MIME flag.
    return input | output << 4 | (mime ? 1 << 8 : 0);
}

std::string Iconv(std::string_view bytes, const char* from, const char* to)
{
    iconv_t cd = ::iconv_open(to, from);
    // A charset that iconv does not know, as an encoded word may name, leaves the bytes unchanged.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(bytes);
    std::string out;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char chunk[256];
    while (inLeft > 0) {
        char* outPtr = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Appended before the result is examined, because bytes converted ahead of an error are
        // already in the chunk.
        out.append(chunk, outPtr - chunk);
        // E2BIG only means that the chunk is full, and the next round goes on with an empty one.
        // Any other error, a sequence cut off at the end included, must use up a byte or the loop
        // would not finish.
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // a byte that does not convert is passed over
            ++in;
            --inLeft;
        }
    }
    // A last call without input writes the closing shift sequence. ISO-2022-JP needs it to return
    // to ASCII.
    char* outPtr = chunk;
    std::size_t outLeft = sizeof chunk;
    ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(chunk, outPtr - chunk);
    ::iconv_close(cd);
    return out;
}

// Gathers six bits per character and emits a byte once eight are there. For "aGk=", a and G give
// 12 bits: the top eight are "h" and four stay over, which k completes to "i". Padding and line
// breaks are not in the alphabet and are skipped; leftover bits are dropped.
std::string DecodeBase64(std::string_view text)
{
    static const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        const std::size_t value = alphabet.find(c);
        if (value == alphabet.npos)
            continue;
        bits = bits << 6 | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>(bits >> count & 0xFF));
        }
    }
    return out;
}

// An equals sign without two hex digits after it is kept as plain text. "=E6_a" gives the byte E6,
// a space and "a".
std::string DecodeQ(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_') {
            out.push_back(' ');
        } else if (text[i] == '=' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
                   && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Encoded words decoded into the output code; blanks between two words dropped; other text converted from
// the input code.
[[maybe_unused]] std::string DecodeMime(std::string_view text, int input, int output)
{
    std::string out;
    bool afterWord = false;
    while (!text.empty()) {
        const std::size_t start = text.find("=?");
        std::size_t end = start;
        // The question marks after the charset, after the encoding letter and after the text. In
        // "=?UTF-8?Q?a?=" they are at 7, 9 and 11; the first search starts two further on to pass
        // the mark of the opening "=?".
        std::size_t marks[3] = {};
        for (int found = 0; end != text.npos && found < 3; ++found)
            end = marks[found] = text.find('?', end + (found == 0 ? 2 : 1));
        // If a mark is missing or no "=" follows the last one, this is no encoded word, and all
        // the remaining text is treated as plain.
        const bool word = start != text.npos && end != text.npos && end + 1 < text.size() && text[end + 1] == '=';
        std::string_view plain = text.substr(0, word ? start : text.size());
        // Only blanks between two encoded words go. Those before the first word, or next to
        // ordinary text, stay.
        if (word && afterWord && plain.find_first_not_of(" \t\r\n") == plain.npos)
            plain = {};
        out += Iconv(plain, IconvName(input), IconvName(output));
        if (!word)
            break;
        // The charset named in the word replaces the input code, which applies to the plain text
        // alone.
        const std::string charset(text.substr(start + 2, marks[0] - start - 2));
        const char encoding = text[marks[0] + 1];
        const std::string_view encoded = text.substr(marks[1] + 1, marks[2] - marks[1] - 1);
        const std::string bytes = encoding == 'Q' || encoding == 'q' ? DecodeQ(encoded) : DecodeBase64(encoded);
        out += Iconv(bytes, charset.c_str(), IconvName(output));
        text.remove_prefix(end + 2);
        afterWord = true;
    }
    return out;
}
} // namespace

#ifndef NKF_STUB_WITHOUT_SetNkfOption
// Each of the six entry points can be compiled out by its own NKF_STUB_WITHOUT_ macro, giving a
// library that lacks just that name.
NKF_EXPORT int SetNkfOption(const char* option)
{
    // Stands before the log lock, so a second caller is noticed even while it would wait for that
    // lock.
    const TEntered entered;
    {
        const std::lock_guard lock(g_logLock);
        g_log += option;
        g_log += '\n';
    }
    g_options = ParseOptions(option);
    g_optionThread = ThisThread();
    return 0;
}
#endif

#ifndef NKF_STUB_WITHOUT_NkfConvert
NKF_EXPORT void NkfConvert(char* out, const char* in)
{
    const TEntered entered;
    // Copied before the pause, so options set by another thread meanwhile do not change this
    // conversion.
    const int options = g_options;
    // a pause wide enough for an unserialised caller to come in between
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    // Catches a split pair even when no two calls ran at once: thread A sets its options, thread B
    // sets others, then A converts.
    if (g_optionThread != ThisThread())
        g_overlapped = true;
    ++g_conversions;
    std::string converted;
    if (!g_emptyOutput) {
        const int input = options & 0xF;
        const int output = options >> 4 & 0xF;
        converted = options & 1 << 8 ? DecodeMime(in, input, output) : Iconv(in, IconvName(input), IconvName(output));
    }
    // No length is passed in, so the caller's buffer must have room for the converted bytes and
    // the terminator.
    std::memcpy(out, converted.data(), converted.size());
    out[converted.size()] = '\0';
}
#endif

#ifndef NKF_STUB_WITHOUT_GetNkfVersion
NKF_EXPORT void GetNkfVersion(char* version)
{
    std::strcpy(version, "2.1.5");
}
#endif

#ifndef NKF_STUB_WITHOUT_ToHankaku
// Leaves the text as it is; the two functions below merely copy theirs.
NKF_EXPORT void ToHankaku(char*) { }
#endif

#ifndef NKF_STUB_WITHOUT_ToZenkakuKana
NKF_EXPORT void ToZenkakuKana(char* out, const char* in)
{
    std::strcpy(out, in);
}
#endif

#ifndef NKF_STUB_WITHOUT_EncodeSubject
NKF_EXPORT void EncodeSubject(char* out, const char* in)
{
    std::strcpy(out, in);
}
#endif

// What the tests read and set.
NKF_EXPORT const char* NkfStubOptionLog()
{
    return g_log.c_str();
}

NKF_EXPORT int NkfStubConversions()
{
    return g_conversions;
}

NKF_EXPORT bool NkfStubOverlapped()
{
    return g_overlapped;
}

// While set, NkfConvert writes just the terminator but still counts the conversion.
NKF_EXPORT void NkfStubSetEmptyOutput(bool empty)
{
    g_emptyOutput = empty;
}

// The options and the thread that set them are kept, so the last SetNkfOption stays in force.
NKF_EXPORT void NkfStubReset()
{
    const std::lock_guard lock(g_logLock);
    g_log.clear();
    g_conversions = 0;
    g_overlapped = false;
    g_emptyOutput = false;
}
