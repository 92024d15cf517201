/*
 * Splits a command line into arguments in one pass from left to right, carrying the index from the
 * program name on to the remaining arguments. The program name is cut by simpler rules, without
 * escapes; after it a small state machine tracks open quotes and the backslashes just read.
 */
#include "common/TutilityProcess.h"

namespace {
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}
} // namespace

namespace TUtility {
std::vector<std::u16string> ParseCommandLine(std::u16string_view s)
{
    std::vector<std::u16string> args;
    if (s.empty())
        return args;

    std::size_t i = 0;
    std::u16string program;
    if (s[0] == u'"') {
        const std::size_t end = s.find(u'"', 1);
        program = s.substr(1, end == std::u16string_view::npos ? std::u16string_view::npos : end - 1);
        i = end == std::u16string_view::npos ? s.size() : end + 1;
    } else {
        while (i < s.size() && !IsBlank(s[i]))
            ++i;
        program = s.substr(0, i);
    }
    args.push_back(std::move(program));

    while (i < s.size() && IsBlank(s[i]))
        ++i;
    if (i == s.size())
        return args;

    std::u16string arg;
    int quotes = 0; // 1 inside a quoted part; the count of a run of quotes is taken modulo three
    std::size_t backslashes = 0;
    while (i < s.size()) {
        const char16_t c = s[i];
        if (IsBlank(c) && quotes == 0) {
            args.push_back(std::move(arg));
            arg.clear();
            backslashes = 0;
            while (i < s.size() && IsBlank(s[i]))
                ++i;
            if (i == s.size())
                return args;
            continue;
        }
        if (c == u'\\') {
            arg += c;
            ++backslashes;
            ++i;
            continue;
        }
        if (c == u'"') {
            // The backslashes are already in arg, so half of them are taken off again. Three
            // before a quote leave two, and the last of those is overwritten, giving one backslash
            // and a literal quote.
            arg.resize(arg.size() - backslashes / 2);
            if (backslashes % 2 == 1) {
                arg.back() = u'"';
            } else {
                ++quotes;
            }
            backslashes = 0;
            ++i;
            for (; i < s.size() && s[i] == u'"'; ++i) {
                if (++quotes == 3) {
                    arg += u'"';
                    quotes = 0;
                }
            }
            // Two means that one quote opened and one closed, so quoting is off again; a count of
            // one stays open.
            if (quotes == 2)
                quotes = 0;
            continue;
        }
        arg += c;
        backslashes = 0;
        ++i;
    }
    // Also reached with an unclosed quote or an empty quoted argument, both of which are kept.
    args.push_back(std::move(arg));
    return args;
}

bool IsWOW64()
{
    return false;
}
} // namespace TUtility
