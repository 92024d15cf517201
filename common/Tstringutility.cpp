/*
 * Splits texts at one delimiter, at several or at line breaks, and opens files or URLs. The
 * splitting is written once as templates, and the public overloads only choose the character type.
 * SplitAtOne also serves StreamToLines and lists of a single delimiter, and its handling of the
 * end of a text differs from that of the other two. OpenFile calls the opener held in g_opener, or
 * starts xdg-open when none is set, and lets no exception out.
 */
#include "common/Tstringutility.h"

#include "common/TutilityConversion.h"
#include "common/TutilityText.h"
#include "base/Utf.h"
#include "platform/stream/Tstream.h"
#include "system/ChildProcess.h"
#include "system/SystemError.h"

#include <algorithm>
#include <mutex>

namespace {
template <typename Char> using TPieces = std::vector<std::basic_string<Char>>;

// The rest after the last delimiter is added even when empty: "a,b," gives "a", "b" and "", or
// "a,", "b," and "" with keepDelimiter. An empty text or an empty delimiter gives the whole text
// as one piece.
template <typename Char>
TPieces<Char> SplitAtOne(std::basic_string_view<Char> text, std::basic_string_view<Char> delimiter, bool keepDelimiter)
{
    TPieces<Char> pieces;
    std::size_t start = 0;
    if (!delimiter.empty()) {
        for (std::size_t at = text.find(delimiter); at != text.npos; at = text.find(delimiter, start)) {
            const std::size_t end = keepDelimiter ? at + delimiter.size() : at;
            pieces.emplace_back(text.substr(start, end - start));
            start = at + delimiter.size();
        }
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

template <typename Char>
TPieces<Char> SplitAtAny(std::basic_string_view<Char> text, const TPieces<Char>& delimiters, bool keepDelimiter)
{
    // A list of one follows the rules of SplitAtOne, so "a," cut at "," ends with an empty piece,
    // while the walk below, with two or more delimiters, drops it.
    if (delimiters.size() == 1)
        return SplitAtOne(text, std::basic_string_view<Char>(delimiters.front()), keepDelimiter);
    TPieces<Char> pieces;
    std::size_t start = 0;
    // where each delimiter is found next; a delimiter is searched again only once the walk has passed its
    // last find, so the walk stays linear however far apart the delimiters lie
    constexpr std::size_t kNotSearched = static_cast<std::size_t>(-2);
    std::vector<std::size_t> next(delimiters.size(), kNotSearched);
    for (;;) {
        std::size_t best = text.npos;
        std::size_t bestLength = 0;
        for (std::size_t i = 0; i < delimiters.size(); ++i) {
            if (delimiters[i].empty())
                continue;
            // A find before start lies inside text already consumed and is stale. npos is final,
            // since a delimiter not found from an earlier start cannot turn up from a later one.
            if (next[i] == kNotSearched || (next[i] != text.npos && next[i] < start))
                next[i] = text.find(delimiters[i], start);
            // The comparison is strict, so of two delimiters found at the same place the one
            // listed first wins. "\r\n" must therefore stand before "\r" to be cut as one break.
            if (next[i] < best) {
                best = next[i];
                bestLength = delimiters[i].size();
            }
        }
        if (best == text.npos)
            break;
        const std::size_t end = keepDelimiter ? best + bestLength : best;
        pieces.emplace_back(text.substr(start, end - start));
        start = best + bestLength;
    }
    if (start < text.size())
        pieces.emplace_back(text.substr(start));
    return pieces;
}

// Cut at CR LF, CR and LF, as SplitAtAny with those three does in one walk; no piece after a last break.
template <typename Char> TPieces<Char> SplitAtLineBreaks(std::basic_string_view<Char> text)
{
    TPieces<Char> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != Char('\r') && text[i] != Char('\n'))
            continue;
        pieces.emplace_back(text.substr(start, i - start));
        // The LF of a CR LF pair is skipped here, or it would count as a second break and add an
        // empty piece.
        if (text[i] == Char('\r') && i + 1 < text.size() && text[i + 1] == Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        pieces.emplace_back(text.substr(start));
    return pieces;
}

// Guards g_opener, which one thread may set while another is opening a file.
std::mutex g_openerLock;
TStringUtility::TFileOpener g_opener;

void SpawnXdgOpen(const std::string& target)
{
    try {
        // not waited for: a slow opener must not block the caller
        TChildProcess::Start({"xdg-open", target});
    } catch (const ESystemError&) {
        // the outcome is not looked at
    }
}
} // namespace

namespace TStringUtility {
std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view delimiter, bool keepDelimiter)
{
    return SplitAtOne(text, delimiter, keepDelimiter);
}

std::vector<std::string> Split(std::string_view text, std::string_view delimiter, bool keepDelimiter)
{
    return SplitAtOne(text, delimiter, keepDelimiter);
}

std::vector<std::u16string> Split(std::u16string_view text, const std::vector<std::u16string>& delimiters,
                                  bool keepDelimiter)
{
    return SplitAtAny(text, delimiters, keepDelimiter);
}

std::vector<std::string> Split(std::string_view text, const std::vector<std::string>& delimiters, bool keepDelimiter)
{
    return SplitAtAny(text, delimiters, keepDelimiter);
}

std::vector<std::u16string> SplitLines(std::u16string_view text)
{
    return SplitAtLineBreaks(text);
}

std::vector<std::string> SplitLines(std::string_view text)
{
    return SplitAtLineBreaks(text);
}

// Reads the stream from its start, wherever its position was. Only CR LF cuts, so a lone LF stays
// inside its line, and a text that ends in CR LF gives an empty last string.
std::vector<std::string> StreamToLines(TStream& stream)
{
    stream.SetPosition(0);
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(stream.GetSize(), 0)), '\0');
    stream.ReadBuffer(bytes.data(), bytes.size());
    return SplitAtOne(std::string_view(bytes), std::string_view("\r\n"), false);
}

std::vector<std::u16string> GetRegexTextList(std::u16string_view text, std::u16string_view pattern)
{
    return TUtility::GetRegexTextList(text, pattern);
}

std::u16string ToUnicode(std::string_view bytes)
{
    return TUtility::ToUnicode(bytes);
}

void OpenFile(std::u16string_view pathOrUrl)
{
    if (pathOrUrl.empty())
        return;
    TFileOpener opener;
    {
        // The opener is copied under the lock and called after its release, so a slow one holds up
        // no other thread, and one that calls SetFileOpener itself does not deadlock.
        const std::lock_guard lock(g_openerLock);
        opener = g_opener;
    }
    try {
        if (opener)
            opener(std::u16string(pathOrUrl));
        else
            SpawnXdgOpen(Utf16ToUtf8(pathOrUrl));
    } catch (...) {
        // opening is a courtesy to the user; its failure changes nothing
    }
}

// An empty opener brings back xdg-open. A call already under way keeps the copy it took.
void SetFileOpener(TFileOpener opener)
{
    const std::lock_guard lock(g_openerLock);
    g_opener = std::move(opener);
}
} // namespace TStringUtility
