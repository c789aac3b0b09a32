#pragma once

#include "records/record_text.h"

#include <span>
#include <string>
#include <vector>

// Puts items in ascending order of their texts without regard to case, as
// QString::compare(a, b, Qt::CaseInsensitive) orders them; items with equal
// texts in ascending order of the items themselves (the tree's positions, so
// in order of addition). textOf(item) gives a text that outlives the call.
//
// Each Latin-1 text is case-folded once, its first sixteen characters into two
// numbers: most comparisons read nothing else, and the rest compare as bytes.
// A sorter keeps its room between sorts, for a caller that sorts many lists.
class TextSorter {
public:
    template <typename TextOf> void sort(std::span<qint32> items, TextOf textOf)
    {
        keys_.clear();
        folded_.clear();
        keys_.reserve(items.size());
        for (const qint32 item : items)
            add(textOf(item), item);
        sortKeys();
        for (std::size_t i = 0; i < keys_.size(); ++i)
            items[i] = keys_[i].item;
    }

private:
    struct Key {
        quint64 prefix[2]; // the first sixteen folded characters, big-endian, zero-filled
        quint32 rest;      // where the folded characters after them begin in folded_
        quint32 size;      // of the whole text
        qint32 item;
        bool folded;            // false: a character folds beyond Latin-1, or is kept wide
        const RecordText* text; // compared the slow way when not folded
    };

    void add(const RecordText& text, qint32 item);
    void sortKeys();

    std::vector<Key> keys_;
    std::string folded_;
};
