#pragma once

#include "app/Tcsvconverter.h"
#include "common/Exception.h"

#include <string>
#include <vector>

// Steps a started converter through every mail as the conversion worker does: a mail that fails goes to
// the run log and the run goes on. Returns the run log.
inline std::vector<std::u16string> ConvertAllMails(TCSVConverter& converter)
{
    std::vector<std::u16string> log;
    for (; !converter.IsEof(); converter.Next()) {
        try {
            converter.ConvertNext();
        } catch (const Exception& e) {
            log.push_back(e.Message());
        }
    }
    return log;
}
