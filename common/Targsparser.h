#pragma once

#include <string>
#include <string_view>
#include <vector>

// Switches written as a minus sign or slash, a name and a value: -name:Arial, /size9.
class TArgsParser
{
public:
    void Add(std::u16string_view arg);
    // Whether some argument begins with "-" or "/" and the switch, without regard to ASCII case.
    bool Has(std::u16string_view switchName) const;
    // What follows the switch in the first such argument, without one leading colon; empty when none.
    std::u16string Get(std::u16string_view switchName) const;

private:
    const std::u16string* Find(std::u16string_view switchName) const;

    std::vector<std::u16string> m_args;
};
