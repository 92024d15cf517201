/*
 * Fills the table that Find searches. Add grows it when needed, and Put takes the first free slot
 * from the hash onwards.
 */
#include "common/NameIndex.h"

#include <utility>

std::size_t TNameIndex::Hash(std::u16string_view name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char16_t c : name) {
        hash ^= TAsciiCase::Upper(c);
        hash *= 1099511628211ull;
    }
    // the low bits pick the slot: fold the high ones in
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

void TNameIndex::Add(std::u16string_view name, std::size_t place)
{
    // Growing first keeps half the slots empty, which is what ends the probing in Put and Find.
    // With 16 slots the ninth name doubles the table, as 18 > 16.
    if ((m_count + 1) * 2 > m_slots.size()) {
        std::vector<TSlot> old = std::exchange(m_slots, std::vector<TSlot>(m_slots.empty() ? 16 : m_slots.size() * 2));
        for (const TSlot& slot : old) {
            if (slot.placePlusOne != 0)
                Put(slot);
        }
    }
    Put(TSlot{Hash(name), place + 1});
    ++m_count;
}

void TNameIndex::Clear()
{
    m_slots.clear();
    m_count = 0;
}

void TNameIndex::Put(TSlot slot)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = slot.hash & mask;
    while (m_slots[at].placePlusOne != 0)
        at = (at + 1) & mask;
    m_slots[at] = slot;
}
