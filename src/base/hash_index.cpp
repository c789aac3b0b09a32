/*
 * Hashes byte strings to 32 bits and keeps (hash, id) pairs in an open-addressing table with
 * linear probing. Each cell is one 64-bit word holding the hash in its high half and id + 1 in its
 * low half, so 0 means empty and id 0 still stores as non-zero. Sizes start at 16 and double, so
 * the mask arithmetic works. The table is kept at most 70% full. Erase shifts later entries back
 * rather than leaving markers.
 */
#include "base/hash_index.h"

#include <algorithm>

namespace {

quint64 mix(quint64 h, quint64 v)
{
    h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
}

} // namespace

quint32 hashBytes(const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    // The size is folded into the seed, so "ab" and "ab" followed by a zero byte, whose
    // zero-padded tails are equal, still hash apart.
    quint64 h = 0x9E3779B97F4A7C15ull ^ (size * 0xD6E8FEB86659FD93ull);
    for (; size >= 8; size -= 8, p += 8) {
        quint64 v;
        std::memcpy(&v, p, 8);
        h = mix(h, v);
    }
    if (size > 0) { // an empty key may have no data at all, and memcpy wants some
        quint64 v = 0;
        std::memcpy(&v, p, size);
        h = mix(h, v ^ 0x94D049BB133111EBull);
    }
    h *= 0x9E3779B97F4A7C15ull;
    return quint32(h ^ (h >> 32));
}

void HashIndex::insert(quint32 hash, quint32 id)
{
    // Grows before the insert that would pass 70%. With 16 cells, the 12th insert sees 120 > 112
    // and doubles the table to 32.
    if ((used_ + 1) * 10 > cells_.size() * 7)
        grow(std::max<std::size_t>(16, cells_.size() * 2));
    place((quint64(hash) << 32) | quint64(id + 1));
    ++used_;
}

bool HashIndex::erase(quint32 hash, quint32 id)
{
    if (used_ == 0)
        return false;
    const std::size_t mask = cells_.size() - 1;
    const quint64 wanted = (quint64(hash) << 32) | quint64(id + 1);
    std::size_t i = hash & mask;
    while (cells_[i] != wanted) {
        if (cells_[i] == 0)
            return false;
        i = (i + 1) & mask;
    }
    // Shift the rest of the run back over the hole, so every run stays unbroken.
    for (std::size_t j = (i + 1) & mask; cells_[j] != 0; j = (j + 1) & mask) {
        const std::size_t home = quint32(cells_[j] >> 32) & mask;
        // between means j's home lies in the cyclic range (i, j]. Moving such an entry to i would
        // place it before its home, so only entries homed outside that range fill the hole.
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            cells_[i] = cells_[j];
            i = j;
        }
    }
    cells_[i] = 0;
    --used_;
    return true;
}

void HashIndex::reserve(std::size_t count)
{
    std::size_t cells = std::max<std::size_t>(16, cells_.size());
    while (count * 10 > cells * 7)
        cells *= 2;
    if (cells > cells_.size())
        grow(cells);
}

void HashIndex::clear()
{
    cells_.clear();
    cells_.shrink_to_fit();
    used_ = 0;
}

void HashIndex::place(quint64 cell)
{
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = quint32(cell >> 32) & mask;
    while (cells_[i] != 0)
        i = (i + 1) & mask;
    cells_[i] = cell;
}

void HashIndex::grow(std::size_t cells)
{
    // A zeroed array is swapped in and every old entry is placed again by its hash. used_ is
    // unchanged.
    std::vector<quint64, LargePageAllocator<quint64>> old(cells, 0);
    old.swap(cells_);
    for (const quint64 cell : old)
        if (cell != 0)
            place(cell);
}
