/*
 * Keeps the hashes in one array with linear probing and doubles it as it fills. The size stays a
 * power of two, so a mask picks the first slot, and some slots stay empty, so a probe comes to an
 * end.
 */
#include "orderdb/NumberHashes.h"

#include <functional>

std::uint64_t TNumberHashes::Hash(std::u16string_view number)
{
    const std::uint64_t hash = std::hash<std::u16string_view>()(number);
    // 0 marks an empty slot, so a hash of 0 is stored as 1.
    return hash == 0 ? 1 : hash;
}

// the slot of the hash, or the empty slot where it goes
std::size_t TNumberHashes::Slot(std::uint64_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    while (m_slots[slot] != 0 && m_slots[slot] != hash)
        slot = (slot + 1) & mask;
    return slot;
}

bool TNumberHashes::MayContain(std::u16string_view number) const
{
    if (m_slots.empty())
        return false;
    return m_slots[Slot(Hash(number))] != 0;
}

void TNumberHashes::Prefetch(std::u16string_view number) const
{
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[static_cast<std::size_t>(Hash(number)) & (m_slots.size() - 1)]);
}

// With 768 hashes in 1024 slots, the next call makes the table grow, as 4 * 769 = 3076 exceeds
// 3072. Growing comes before the lookup because it replaces the array that the slot reference
// points into.
void TNumberHashes::Add(std::u16string_view number)
{
    // at most three quarters full: a probe then reads a few neighbouring slots
    if (4 * (m_count + 1) > 3 * m_slots.size())
        Grow();
    const std::uint64_t hash = Hash(number);
    std::uint64_t& slot = m_slots[Slot(hash)];
    if (slot == 0) {
        slot = hash;
        ++m_count;
    }
}

void TNumberHashes::Grow()
{
    // The first call makes 1024 slots. m_count stays as it is, since the same hashes are put in
    // again at their new places.
    std::vector<std::uint64_t> old(m_slots.empty() ? 1024 : 2 * m_slots.size(), 0);
    old.swap(m_slots);
    for (const std::uint64_t hash : old) {
        if (hash != 0)
            m_slots[Slot(hash)] = hash;
    }
}
