#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

class TStream;

// Tells how a byte string of Japanese or plain text is encoded: a byte-order mark, then ISO-2022-JP
// escapes, then the one scoring test (Shift_JIS, EUC-JP, UTF-8, UTF-7) that is valid and scores above the
// others. No state: every function may run on any thread.

enum TBOMType
{
    btNone,
    btUTF8,
    bt16LE,
    bt16BE,
    bt32LE,
    bt32BE
};

// Each member switches one test off.
enum TIgnoreEncode
{
    ieSJIS,
    ieEUC,
    ieUTF8,
    ieJIS,
    ieBOM,
    ieUTF7
};

// A set of TIgnoreEncode, one bit each in declaration order.
class TIgnoreEncodes
{
public:
    constexpr TIgnoreEncodes() = default;
    constexpr TIgnoreEncodes(std::initializer_list<TIgnoreEncode> members)
    {
        for (const TIgnoreEncode member : members) {
            m_bits |= Bit(member);
        }
    }

    constexpr bool Contains(TIgnoreEncode member) const { return (m_bits & Bit(member)) != 0; }
    constexpr std::uint8_t Bits() const { return m_bits; }

private:
    static constexpr std::uint8_t Bit(TIgnoreEncode member) { return static_cast<std::uint8_t>(1u << member); }

    std::uint8_t m_bits = 0;
};

// The encoding numbers that CheckEncoding returns.
inline constexpr std::int32_t edUndetermined = -1;
inline constexpr std::int32_t edShiftJIS = 0;
inline constexpr std::int32_t edEUCJP = 1;
inline constexpr std::int32_t edISO2022JP = 2;
inline constexpr std::int32_t edUTF16LE = 3;
inline constexpr std::int32_t edUTF16BE = 4;
inline constexpr std::int32_t edUTF8 = 5;
inline constexpr std::int32_t edUTF8BOM = 6;
inline constexpr std::int32_t edUTF32LE = 7;
inline constexpr std::int32_t edUTF32BE = 8;
inline constexpr std::int32_t edUTF7 = 9;

TBOMType BOMCheck(std::string_view buffer, TIgnoreEncodes ignore = {});
constexpr bool IsASCII(std::uint8_t b)
{
    return b <= 0x7F;
}
bool IsJIS(std::string_view buffer, TIgnoreEncodes ignore = {});

// The scoring tests: true when the whole buffer is valid in the encoding; score gains the test's points
// (and keeps those gained before a failure).
bool IsSJIS(std::string_view buffer, std::int32_t& score, TIgnoreEncodes ignore = {});
bool IsEUC(std::string_view buffer, std::int32_t& score, TIgnoreEncodes ignore = {});
bool IsUTF8(std::string_view buffer, std::int32_t& score, TIgnoreEncodes ignore = {});
bool IsUTF7(std::string_view buffer, std::int32_t& score, TIgnoreEncodes ignore = {});

std::int32_t CheckEncoding(std::string_view buffer, TIgnoreEncodes ignore = {});
// The first maxBytes bytes of the stream (all of it when maxBytes is not in 1..size), read from its start;
// the stream is left after them. Raises the stream's read error when it delivers fewer bytes than its size.
std::int32_t CheckEncoding(TStream& stream, std::int32_t maxBytes, TIgnoreEncodes ignore = {});
