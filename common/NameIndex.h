#pragma once

#include "common/AsciiCase.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Where each name of a list stands, the names compared without regard to ASCII case: an open-addressing
// table of the names' hashes and places, so that a name is found in constant time with one look into the
// list. The list keeps the names; the index only their places, and is made anew when names leave it.
class TNameIndex
{
public:
    // The place of the name, or nothing; nameAt gives the name at a place.
    template <typename TNameAt> std::optional<std::size_t> Find(std::u16string_view name, TNameAt nameAt) const
    {
        if (m_slots.empty())
            return std::nullopt;
        const std::size_t hash = Hash(name);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const TSlot& slot = m_slots[at];
            if (slot.placePlusOne == 0)
                return std::nullopt;
            if (slot.hash == hash && TAsciiCase::SameText(nameAt(slot.placePlusOne - 1), name))
                return slot.placePlusOne - 1;
        }
    }
    // A name that the index does not hold yet, at its place in the list.
    void Add(std::u16string_view name, std::size_t place);
    void Clear();

    // FNV-1a over the characters with ASCII letters upper-cased, so that names equal without regard to
    // case hash alike.
    static std::size_t Hash(std::u16string_view name);

private:
    struct TSlot
    {
        std::size_t hash = 0;
        std::size_t placePlusOne = 0; // 0: empty
    };

    void Put(TSlot slot);

    std::vector<TSlot> m_slots; // a power of two in size, at most half full
    std::size_t m_count = 0;
};
