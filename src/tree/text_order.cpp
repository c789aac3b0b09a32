#include "tree/text_order.h"

#include "base/latin1_case.h"

#include <algorithm>

namespace TextOrder {

Key keyOf(const RecordText& text, qint32 item)
{
    Key key{{0, 0}, &text, item, text.latin1View()};
    if (!key.prefixValid)
        return key;
    const auto& fold = Latin1Case::foldTable();
    const QLatin1StringView bytes = text.latin1();
    const qsizetype n = qMin<qsizetype>(16, bytes.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = fold[static_cast<unsigned char>(bytes.data()[i])];
        if (c > 0xFF) {
            key.prefixValid = false;
            return key;
        }
        // Big-endian, zero-filled: a shorter text comes first, as it should.
        key.prefix[i / 8] |= quint64(c) << (56 - 8 * (i % 8));
    }
    return key;
}

namespace {

int compareTexts(const RecordText& a, const RecordText& b)
{
    if (a.latin1View() && b.latin1View())
        return Latin1Case::compareFolded(a.latin1().data(), a.size(), b.latin1().data(), b.size());
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

} // namespace

void sortKeys(std::span<Key> keys)
{
    // Items are numbered in order of addition: equal texts keep that order
    // when the number decides between them.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.prefixValid && b.prefixValid) {
            if (a.prefix[0] != b.prefix[0])
                return a.prefix[0] < b.prefix[0];
            if (a.prefix[1] != b.prefix[1])
                return a.prefix[1] < b.prefix[1];
        }
        const int c = compareTexts(*a.text, *b.text);
        return c != 0 ? c < 0 : a.item < b.item;
    });
}

} // namespace TextOrder
