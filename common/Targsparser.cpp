/*
 * Keeps the arguments in the order they were added and looks switches up by prefix, so the first
 * matching argument answers.
 */
#include "common/Targsparser.h"

#include "common/AsciiCase.h"

void TArgsParser::Add(std::u16string_view arg)
{
    m_args.emplace_back(arg);
}

const std::u16string* TArgsParser::Find(std::u16string_view switchName) const
{
    if (switchName.empty())
        return nullptr;
    for (const std::u16string& arg : m_args) {
        // The length test comes first because an empty argument has no arg[0] to look at.
        if (arg.size() <= switchName.size() || (arg[0] != u'-' && arg[0] != u'/'))
            continue;
        if (TAsciiCase::SameText(std::u16string_view(arg).substr(1, switchName.size()), switchName))
            return &arg;
    }
    return nullptr;
}

bool TArgsParser::Has(std::u16string_view switchName) const
{
    return Find(switchName) != nullptr;
}

std::u16string TArgsParser::Get(std::u16string_view switchName) const
{
    const std::u16string* arg = Find(switchName);
    if (arg == nullptr)
        return {};
    // "-name:Arial" asked for "name" leaves ":Arial" and then "Arial"; "/size9" asked for "size"
    // leaves "9".
    std::u16string rest = arg->substr(1 + switchName.size());
    if (!rest.empty() && rest[0] == u':')
        rest.erase(0, 1);
    return rest;
}
