#pragma once

#include "records/record_text.h"

#include <span>

// Puts items in ascending order of their texts without regard to case, as
// QString::compare(a, b, Qt::CaseInsensitive) orders them; items with equal
// texts in ascending order of the items themselves (the tree's positions,
// so in order of addition). textOf(item) gives a text that outlives the call.
template <typename TextOf> void sortByText(std::span<qint32> items, TextOf textOf);

namespace TextOrder {

// What the sort compares first: the first sixteen characters case-folded, as
// two numbers, so most comparisons of a large sort read no text at all (file
// names of one program share their first eight often enough).
struct Key {
    quint64 prefix[2];
    const RecordText* text;
    qint32 item;
    bool prefixValid; // false when a character folds beyond Latin-1 or is kept wide
};

Key keyOf(const RecordText& text, qint32 item);
void sortKeys(std::span<Key> keys);

} // namespace TextOrder

template <typename TextOf> void sortByText(std::span<qint32> items, TextOf textOf)
{
    std::vector<TextOrder::Key> keys;
    keys.reserve(items.size());
    for (const qint32 item : items)
        keys.push_back(TextOrder::keyOf(textOf(item), item));
    TextOrder::sortKeys(keys);
    for (std::size_t i = 0; i < keys.size(); ++i)
        items[i] = keys[i].item;
}
