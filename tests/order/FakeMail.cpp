/*
 * Builds mails for the order parsers from text. A fixture is read whole, its UTF-8 text is split
 * into lines, and the lines are parted at the first empty one into a header map and a body. Each
 * stage hands its result to the next, so a test can start from a file, a string or ready lines.
 */
#include "order/FakeMail.h"

#include "base/Utf.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::u16string TrimBlanks(const std::u16string& text)
{
    const auto first = text.find_first_not_of(u" \t");
    if (first == std::u16string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

std::u16string UpperAscii(std::u16string text)
{
    for (auto& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = char16_t(c - 32);
        }
    }
    return text;
}

} // namespace

TFakeMail TFakeMail::FromFixture(const std::string& name)
{
    std::ifstream file(std::string(TOVREN_FIXTURES) + "/order/" + name, std::ios::binary);
    if (!file) {
        throw std::runtime_error("missing fixture " + name);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return FromText(text.str());
}

TFakeMail TFakeMail::FromText(const std::string& utf8)
{
    std::vector<std::u16string> lines;
    std::istringstream stream(utf8);
    for (std::string line; std::getline(stream, line);) {
        // getline splits at the line feed only. With the CR left on, the separator line would not
        // be empty and the body would not be found.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(Utf8ToUtf16(line));
    }
    return FromLines(lines);
}

TFakeMail TFakeMail::FromLines(const std::vector<std::u16string>& lines)
{
    THeaderMap headers;
    std::u16string key;
    std::size_t i = 0;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        const std::u16string& line = lines[i];
        if (line[0] == u' ' || line[0] == u'\t') {
            // A continuation becomes a further value under the last key, not a longer first value.
            headers[key].push_back(TrimBlanks(line));
            continue;
        }
        const auto colon = line.find(u':');
        // The key is upper-cased and keeps its colon: "Subject: x" is stored as "x" under
        // "SUBJECT:". A line without a colon goes whole under the empty key.
        key = colon == std::u16string::npos ? std::u16string() : UpperAscii(line.substr(0, colon + 1));
        headers[key].push_back(TrimBlanks(colon == std::u16string::npos ? line : line.substr(colon + 1)));
    }
    // i rests on the empty line, or at the end if there is none. The limit keeps i + 1 from
    // passing the end of a mail without a body.
    std::vector<std::u16string> body(lines.begin() + static_cast<std::ptrdiff_t>(std::min(i + 1, lines.size())),
                                     lines.end());
    return TFakeMail(std::move(headers), std::move(body));
}
