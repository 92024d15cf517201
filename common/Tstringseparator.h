#pragma once

#include <string>
#include <string_view>
#include <vector>

// The tokens of a text: the longest runs of characters that are none of the separator characters.
// Runs of separators, also at the start and the end, only separate; there are no empty tokens.
class TStringSeparator
{
public:
    TStringSeparator(std::u16string_view text, std::u16string_view separators);
    virtual ~TStringSeparator() = default;

    int GetCount() const;
    // Raises EListError for an index outside 0 to GetCount() - 1.
    const std::u16string& GetItem(int index) const;

private:
    std::vector<std::u16string> m_items;
};
