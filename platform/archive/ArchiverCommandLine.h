#pragma once

#include <string>
#include <string_view>
#include <vector>

// The words of an archiver command line: separated by blanks; a word that begins with a double quote runs
// to the next lone double quote, a doubled one inside standing for one; any other word is taken as it
// stands, up to the next blank. An unclosed quote runs to the end.
std::vector<std::string> SplitArchiverCommandLine(std::string_view commandLine);
