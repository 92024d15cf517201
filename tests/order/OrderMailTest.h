#pragma once

#include "order/FakeMail.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using TLineMutation = std::function<void(std::vector<std::u16string>&)>;

// The fixture mail with its body lines changed.
inline TFakeMail MutatedFixture(const std::string& name, const TLineMutation& mutate)
{
    const TFakeMail mail = TFakeMail::FromFixture(name);
    std::vector<std::u16string> body = mail.GetBody();
    mutate(body);
    return TFakeMail(mail.GetHeaders(), std::move(body));
}

// The lines that begin with prefix removed.
inline TLineMutation RemoveLines(std::u16string prefix)
{
    return [prefix](std::vector<std::u16string>& lines) {
        std::erase_if(lines, [&](const std::u16string& line) { return line.starts_with(prefix); });
    };
}

// Each line that begins with prefix replaced by the given line.
inline TLineMutation ReplaceLines(std::u16string prefix, std::u16string replacement)
{
    return [prefix, replacement](std::vector<std::u16string>& lines) {
        for (auto& line : lines) {
            if (line.starts_with(prefix)) {
                line = replacement;
            }
        }
    };
}

// Every line after the first one that begins with prefix removed.
inline TLineMutation CutAfter(std::u16string prefix)
{
    return [prefix](std::vector<std::u16string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].starts_with(prefix)) {
                lines.resize(i + 1);
                return;
            }
        }
    };
}

// The first line that begins with what moves to just before the first line that begins with before.
inline TLineMutation MoveBefore(std::u16string what, std::u16string before)
{
    return [what, before](std::vector<std::u16string>& lines) {
        auto find = [&](const std::u16string& prefix) {
            return std::find_if(lines.begin(), lines.end(),
                                [&](const std::u16string& line) { return line.starts_with(prefix); });
        };
        const auto from = find(what);
        if (from == lines.end()) {
            return;
        }
        const std::u16string line = *from;
        lines.erase(from);
        lines.insert(find(before), line);
    };
}

// The given line inserted before the first line that begins with before.
inline TLineMutation InsertBefore(std::u16string before, std::u16string line)
{
    return [before, line](std::vector<std::u16string>& lines) {
        const auto at
            = std::find_if(lines.begin(), lines.end(), [&](const std::u16string& l) { return l.starts_with(before); });
        lines.insert(at, line);
    };
}

// The lines between the first line that begins with from and the next one that begins with to removed.
inline TLineMutation RemoveBetween(std::u16string from, std::u16string to)
{
    return [from, to](std::vector<std::u16string>& lines) {
        auto first
            = std::find_if(lines.begin(), lines.end(), [&](const std::u16string& l) { return l.starts_with(from); });
        if (first == lines.end()) {
            return;
        }
        ++first;
        const auto last = std::find_if(first, lines.end(), [&](const std::u16string& l) { return l.starts_with(to); });
        lines.erase(first, last);
    };
}
