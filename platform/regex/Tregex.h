#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_16;
struct pcre2_real_match_context_16;

enum class TRegExOption
{
    roNone,
    roIgnoreCase,
    roMultiLine,
    roExplicitCapture,
    roCompiled,
    roSingleLine,
    roIgnorePatternSpace,
    roNotEmpty
};
using TRegExOptions = std::set<TRegExOption>;

// The first match of a pattern. Groups[0] is the whole match, Groups[1..] the capture groups; a group
// that did not take part is an empty text.
struct TRegExMatch
{
    bool Success = false;
    std::size_t Index = 0; // 1-based position of the match in the subject, 0 when there is none
    std::size_t Length = 0;
    std::u16string Value;
    std::vector<std::u16string> Groups;
};

// A compiled PCRE pattern over UTF-16 text. Every match runs under a match, depth and heap limit, so a
// pattern read from a file cannot hang a run; reaching one raises ERegularExpressionError, as does a
// pattern that does not compile. Lone surrogates in a subject never match anything and never fail.
// One compiled pattern may be used from several threads at once.
class TRegEx
{
public:
    explicit TRegEx(std::u16string_view pattern, const TRegExOptions& options = {});
    TRegEx(TRegEx&&) noexcept;
    TRegEx& operator=(TRegEx&&) noexcept;
    ~TRegEx();

    bool IsMatch(std::u16string_view subject) const;
    TRegExMatch Match(std::u16string_view subject) const;
    // Every match replaced; "$1" or "${1}" stands for a group (empty when it did not take part), "$$" for "$".
    std::u16string Replace(std::u16string_view subject, std::u16string_view replacement) const;
    // The number of capture groups of the pattern, the whole match not counted.
    std::size_t GroupCount() const;

    static std::u16string Replace(std::u16string_view subject, std::u16string_view pattern,
                                  std::u16string_view replacement, const TRegExOptions& options = {});

private:
    struct TCodeFree
    {
        void operator()(pcre2_real_code_16* code) const noexcept;
    };
    struct TMatchContextFree
    {
        void operator()(pcre2_real_match_context_16* context) const noexcept;
    };

    std::unique_ptr<pcre2_real_code_16, TCodeFree> m_code;
    std::unique_ptr<pcre2_real_match_context_16, TMatchContextFree> m_context;
    unsigned m_matchOptions = 0;
};
