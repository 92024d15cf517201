/*
 * Compiles a pattern with the 16-bit PCRE2 library and runs matches and replacements over UTF-16
 * text. The constructor turns the options into compile flags, sets the limits in a match context
 * and keeps the one match-time option in m_matchOptions; Match and Replace both pass all three on.
 * Neither changes the object, and working memory belongs to the single call. Negative PCRE2
 * results end in RaiseMatchError, except for a plain "no match" in Match.
 */
#include "platform/regex/Tregex.h"

#include "base/Exception.h"
#include "base/Utf.h"

// Has to stand before the include: it makes the unsuffixed PCRE2 names mean the 16-bit ones, which
// the forward declarations in the header name directly.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {
// Far above what the patterns of the order mails and the filter rules need, low enough that a
// runaway pattern stops within a fraction of a second.
constexpr std::uint32_t kMatchLimit = 5'000'000;
constexpr std::uint32_t kDepthLimit = 1'000'000;
// PCRE2 counts this limit in KiB, so this is 256 MiB.
constexpr std::uint32_t kHeapLimitKiB = 256 * 1024;

// An empty view may hold a null pointer, which PCRE2 can refuse even with length 0; Units passes
// this address instead.
const PCRE2_SPTR kEmptySubject = reinterpret_cast<PCRE2_SPTR>(u"");

PCRE2_SPTR Units(std::u16string_view text)
{
    return text.empty() ? kEmptySubject : reinterpret_cast<PCRE2_SPTR>(text.data());
}

std::u16string ErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    // The size is counted in code units, not bytes, hence the division. A negative result means an
    // unknown code or a text that does not fit.
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    if (length < 0)
        return u"不明なエラー";
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(length));
}

[[noreturn]] void RaiseMatchError(int code)
{
    if (code == PCRE2_ERROR_MATCHLIMIT || code == PCRE2_ERROR_DEPTHLIMIT || code == PCRE2_ERROR_HEAPLIMIT)
        throw ERegularExpressionError(
            u"正規表現の照合が処理の上限に達したため中止しました。パターンを見直してください。");
    throw ERegularExpressionError(u"正規表現の照合に失敗しました: " + ErrorText(code));
}

std::uint32_t CompileOptions(const TRegExOptions& options)
{
    // The second flag lets a subject with lone surrogates be searched instead of failing the call.
    // It does not excuse the pattern, which must be valid UTF-16 to compile.
    std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    for (const TRegExOption option : options) {
        switch (option) {
        case TRegExOption::roIgnoreCase:
            flags |= PCRE2_CASELESS;
            break;
        case TRegExOption::roMultiLine:
            flags |= PCRE2_MULTILINE;
            break;
        case TRegExOption::roExplicitCapture:
            flags |= PCRE2_NO_AUTO_CAPTURE;
            break;
        case TRegExOption::roSingleLine:
            flags |= PCRE2_DOTALL;
            break;
        case TRegExOption::roIgnorePatternSpace:
            flags |= PCRE2_EXTENDED;
            break;
        // the interpreter always runs, so that the depth limit holds; roCompiled only asks for a
        // compiled pattern, which every TRegEx is
        case TRegExOption::roCompiled:
        // Not a compile flag in PCRE2; the constructor puts it into m_matchOptions instead.
        case TRegExOption::roNotEmpty:
        case TRegExOption::roNone:
            break;
        }
    }
    return flags;
}

struct TMatchDataFree
{
    void operator()(pcre2_match_data* data) const noexcept { pcre2_match_data_free(data); }
};
using TMatchData = std::unique_ptr<pcre2_match_data, TMatchDataFree>;
} // namespace

void TRegEx::TCodeFree::operator()(pcre2_real_code_16* code) const noexcept
{
    pcre2_code_free(code);
}

void TRegEx::TMatchContextFree::operator()(pcre2_real_match_context_16* context) const noexcept
{
    pcre2_match_context_free(context);
}

TRegEx::TRegEx(std::u16string_view pattern, const TRegExOptions& options)
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code.reset(
        pcre2_compile(Units(pattern), pattern.size(), CompileOptions(options), &errorCode, &errorOffset, nullptr));
    // The offset counts UTF-16 code units from the start of the pattern, beginning at 0.
    if (!m_code)
        throw ERegularExpressionError(u"正規表現に誤りがあります: " + ErrorText(errorCode) + u" (位置 "
                                      + Utf8ToUtf16(std::to_string(errorOffset)) + u")");
    m_context.reset(pcre2_match_context_create(nullptr));
    if (!m_context)
        throw ERegularExpressionError(u"正規表現の準備に失敗しました。");
    pcre2_set_match_limit(m_context.get(), kMatchLimit);
    pcre2_set_depth_limit(m_context.get(), kDepthLimit);
    pcre2_set_heap_limit(m_context.get(), kHeapLimitKiB);
    if (options.contains(TRegExOption::roNotEmpty))
        m_matchOptions |= PCRE2_NOTEMPTY;
}

// A move takes the code and the context along and leaves null pointers behind, so a moved-from
// object must be assigned again before it matches.
TRegEx::TRegEx(TRegEx&&) noexcept = default;
TRegEx& TRegEx::operator=(TRegEx&&) noexcept = default;
TRegEx::~TRegEx() = default;

std::size_t TRegEx::GroupCount() const
{
    std::uint32_t count = 0;
    pcre2_pattern_info(m_code.get(), PCRE2_INFO_CAPTURECOUNT, &count);
    return count;
}

bool TRegEx::IsMatch(std::u16string_view subject) const
{
    return Match(subject).Success;
}

TRegExMatch TRegEx::Match(std::u16string_view subject) const
{
    // Made anew for each call and sized for the pattern's groups, so calls on several threads do
    // not share results.
    const TMatchData data(pcre2_match_data_create_from_pattern(m_code.get(), nullptr));
    if (!data)
        throw ERegularExpressionError(u"正規表現の準備に失敗しました。");
    const int rc
        = pcre2_match(m_code.get(), Units(subject), subject.size(), 0, m_matchOptions, data.get(), m_context.get());
    TRegExMatch match;
    if (rc == PCRE2_ERROR_NOMATCH)
        return match;
    if (rc < 0)
        RaiseMatchError(rc);

    // The offsets come in pairs, start and end, one pair for each group. "(a)|(b)" on "xb" gives
    // (1,2), unset, (1,2): Groups becomes "b", "", "b", with Index 2 and Length 1.
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
    const std::size_t groups = GroupCount() + 1;
    match.Groups.resize(groups);
    for (std::size_t i = 0; i < groups && i < pcre2_get_ovector_count(data.get()); ++i) {
        const PCRE2_SIZE start = offsets[2 * i];
        const PCRE2_SIZE end = offsets[2 * i + 1];
        // Unset groups stay empty. A start beyond the end is possible when \K stands in a
        // lookahead, and the subtraction would then wrap round.
        if (start != PCRE2_UNSET && end != PCRE2_UNSET && start <= end && end <= subject.size())
            match.Groups[i] = std::u16string(subject.substr(start, end - start));
    }
    match.Success = true;
    match.Index = offsets[0] + 1;
    match.Value = match.Groups[0];
    match.Length = match.Value.size();
    return match;
}

std::u16string TRegEx::Replace(std::u16string_view subject, std::u16string_view replacement) const
{
    // Makes a buffer that is too small report the length it needs, and makes groups that are unset
    // or do not exist insert nothing: "$9" with a single group vanishes instead of raising.
    const std::uint32_t options = m_matchOptions | PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH
        | PCRE2_SUBSTITUTE_UNSET_EMPTY | PCRE2_SUBSTITUTE_UNKNOWN_UNSET;
    // A first guess that spares most short replacements a second run.
    std::u16string output(subject.size() + replacement.size() + 64, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE length = output.size();
        const int rc = pcre2_substitute(m_code.get(), Units(subject), subject.size(), 0, options, nullptr,
                                        m_context.get(), Units(replacement), replacement.size(),
                                        reinterpret_cast<PCRE2_UCHAR*>(output.data()), &length);
        // The result is the number of replacements; 0 is a success too, and the output is then the
        // subject unchanged.
        if (rc >= 0) {
            // On success the length leaves out the terminating zero, so this cuts off the unused
            // rest.
            output.resize(length);
            return output;
        }
        if (rc != PCRE2_ERROR_NOMEMORY)
            RaiseMatchError(rc);
        // the first try gave the length that is needed, the terminating zero included
        output.assign(length, u'\0');
    }
    RaiseMatchError(PCRE2_ERROR_NOMEMORY);
}

std::u16string TRegEx::Replace(std::u16string_view subject, std::u16string_view pattern,
                               std::u16string_view replacement, const TRegExOptions& options)
{
    // The pattern is compiled for this one call; a caller that repeats it saves that work by
    // keeping a TRegEx.
    return TRegEx(pattern, options).Replace(subject, replacement);
}
