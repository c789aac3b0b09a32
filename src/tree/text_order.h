#pragma once

#include "records/record_text.h"

#include <span>
#include <vector>

// Puts items in ascending order of their texts without regard to case, as
// QString::compare(a, b, Qt::CaseInsensitive) orders them; items with equal
// texts in ascending order of the items themselves (the tree's positions, so
// in order of addition). textOf(item) gives a text that outlives the call.
//
// The first sixteen characters of each Latin-1 text are case-folded into two
// numbers: most comparisons read nothing else. Texts that share those are
// sorted again among themselves by the next sixteen, folded then, and so on:
// long common beginnings (URLs, paths) are read once per text and level, not
// once per comparison, and nothing is copied.
// A sorter keeps its room between sorts, for a caller that sorts many lists.
class TextSorter {
public:
    template <typename TextOf> void sort(std::span<qint32> items, TextOf textOf)
    {
        keys_.clear();
        keys_.reserve(items.size());
        for (const qint32 item : items)
            add(textOf(item), item);
        sortKeys();
        for (std::size_t i = 0; i < keys_.size(); ++i)
            items[i] = keys_[i].item;
    }

private:
    struct Key {
        quint64 prefix[2]; // sixteen folded characters, big-endian, zero-filled
        quint32 size;      // of the whole text
        qint32 item;
        bool folded;            // false: a character folds beyond Latin-1, or is kept wide
        const RecordText* text; // read again for the characters past the prefix
    };

    void add(const RecordText& text, qint32 item);
    void sortKeys();
    void sortFolded(std::vector<Key>::iterator from, std::vector<Key>::iterator to, quint32 depth);

    std::vector<Key> keys_;
};
