#pragma once

#include "base/large_pages.h"

#include <QtGlobal>

#include <cstddef>
#include <cstring>
#include <vector>

// The hash of a run of bytes. Every keyed table of the program hashes its keys
// with this one function, so equal keys hash alike wherever they are kept.
quint32 hashBytes(const void* data, std::size_t size);

// An index from keys kept elsewhere to their ids: open addressing with linear
// probing over cells that hold a key's hash and its id. The caller keeps the
// keys (in a vector of its own, a record, a text store) and says, for an id
// whose hash matches, whether its key is the one looked for. That keeps one
// proven table behind every lookup: the records by URL, the open downloads by
// file name, the tree's groups, the formatted texts by value.
//
// Up to seven tenths full, so probe runs stay short; removal shifts the run
// back, so no tombstones pile up while downloads come and go.
class HashIndex {
public:
    static constexpr qint64 NotFound = -1;

    std::size_t size() const { return used_; }
    bool isEmpty() const { return used_ == 0; }

    // The id whose key matches (matches(id) is true) among those with this
    // hash, or NotFound.
    template <typename Matches> qint64 find(quint32 hash, Matches&& matches) const
    {
        if (used_ == 0)
            return NotFound;
        const std::size_t mask = cells_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const quint64 cell = cells_[i];
            if (cell == 0)
                return NotFound;
            if (quint32(cell >> 32) == hash && matches(quint32(cell) - 1))
                return qint64(quint32(cell) - 1);
        }
    }

    // Files an id under a hash; the caller makes sure its key is not filed yet.
    void insert(quint32 hash, quint32 id);
    // Takes out an id filed under the hash; false when it is not there.
    bool erase(quint32 hash, quint32 id);
    // Room for this many ids without growing.
    void reserve(std::size_t count);
    void clear();

private:
    void place(quint64 cell);
    void grow(std::size_t cells);

    // hash << 32 | (id + 1); 0 is a free cell.
    std::vector<quint64, LargePageAllocator<quint64>> cells_;
    std::size_t used_ = 0;
};
