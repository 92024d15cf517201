/*
 * Collects the message of each Exception and moves on with Next even after a failed mail; Finish
 * stays with the caller.
 */
#include "app/ConvertAllMails.h"

#include "app/Tcsvconverter.h"
#include "base/Exception.h"

std::vector<std::u16string> ConvertAllMails(TCSVConverter& converter)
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
