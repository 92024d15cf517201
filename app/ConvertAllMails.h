#pragma once

#include <string>
#include <vector>

class TCSVConverter;

// Steps a started converter through every mail as the conversion worker does: a mail that fails goes to
// the run log and the run goes on. Returns the run log.
std::vector<std::u16string> ConvertAllMails(TCSVConverter& converter);
