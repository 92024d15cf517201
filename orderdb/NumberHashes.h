#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The 64-bit hashes of the order numbers stored so far, in an open table of 8 bytes a slot: what a run must
// remember of each order, a few bytes instead of the number. Two numbers may share a hash, so a hash found
// only says that the number may be stored.
class TNumberHashes
{
public:
    // whether a number of that hash was added
    bool MayContain(std::u16string_view number) const;
    // fetches the slot of the number into the cache, for a MayContain or Add soon after
    void Prefetch(std::u16string_view number) const;
    void Add(std::u16string_view number);

private:
    static std::uint64_t Hash(std::u16string_view number);
    std::size_t Slot(std::uint64_t hash) const;
    void Grow();

    // 0 for an empty slot
    std::vector<std::uint64_t> m_slots;
    std::size_t m_count = 0;
};
