#include "tree/text_order.h"

#include "base/latin1_case.h"

#include <algorithm>

namespace TextOrder {

Key keyOf(const RecordText& text, qint32 item)
{
    Key key{0, &text, item, text.latin1View()};
    if (!key.prefixValid)
        return key;
    const auto& fold = Latin1Case::foldTable();
    const QLatin1StringView bytes = text.latin1();
    const qsizetype n = qMin<qsizetype>(8, bytes.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = fold[static_cast<unsigned char>(bytes.data()[i])];
        if (c > 0xFF) {
            key.prefixValid = false;
            return key;
        }
        // Big-endian, zero-filled: a shorter text comes first, as it should.
        key.prefix |= quint64(c) << (56 - 8 * i);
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
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.prefixValid && b.prefixValid && a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return compareTexts(*a.text, *b.text) < 0;
    });
}

} // namespace TextOrder
