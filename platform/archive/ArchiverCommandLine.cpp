/*
 * Reads the line once from left to right; the first character of each word decides whether it is
 * read as quoted or plain.
 */
#include "platform/archive/ArchiverCommandLine.h"

std::vector<std::string> SplitArchiverCommandLine(std::string_view commandLine)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < commandLine.size()) {
        if (commandLine[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (commandLine[i] != '"') {
            const std::size_t end = commandLine.find(' ', i);
            // Without a further blank, end is npos and the count still reaches past the rest, so
            // substr takes all of it.
            word = commandLine.substr(i, end - i);
            i = end == std::string_view::npos ? commandLine.size() : end;
        } else {
            for (++i; i < commandLine.size(); ++i) {
                if (commandLine[i] != '"') {
                    word += commandLine[i];
                } else if (i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
                    // "a""b" gives a"b; the extra step skips the second quote of the pair.
                    word += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}
