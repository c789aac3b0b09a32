#include "tree/text_order.h"

#include "base/latin1_case.h"

#include <algorithm>
#include <cstring>

void TextSorter::add(const RecordText& text, qint32 item)
{
    Key key{{0, 0}, quint32(folded_.size()), quint32(text.size()), item, text.latin1View(), &text};
    if (key.folded) {
        const auto& fold = Latin1Case::foldTable();
        const char* bytes = text.latin1().data();
        for (qsizetype i = 0; i < text.size() && key.folded; ++i) {
            const char16_t c = fold[static_cast<unsigned char>(bytes[i])];
            key.folded = c <= 0xFF;
            if (i < 16)
                key.prefix[i / 8] |= quint64(c & 0xFF) << (56 - 8 * (i % 8));
            else
                folded_.push_back(char(c));
        }
        if (!key.folded)
            folded_.resize(key.rest);
    }
    keys_.push_back(key);
}

void TextSorter::sortKeys()
{
    const char* folded = folded_.data();
    std::sort(keys_.begin(), keys_.end(), [folded](const Key& a, const Key& b) {
        int c;
        if (a.folded && b.folded) {
            if (a.prefix[0] != b.prefix[0])
                return a.prefix[0] < b.prefix[0];
            if (a.prefix[1] != b.prefix[1])
                return a.prefix[1] < b.prefix[1];
            // Big-endian and zero-filled, equal prefixes leave the rest and the sizes.
            const quint32 restA = a.size > 16 ? a.size - 16 : 0;
            const quint32 restB = b.size > 16 ? b.size - 16 : 0;
            const quint32 both = std::min(restA, restB);
            c = both ? std::memcmp(folded + a.rest, folded + b.rest, both) : 0;
            if (c == 0)
                c = a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
        } else if (a.text->latin1View() && b.text->latin1View()) {
            c = Latin1Case::compareFolded(a.text->latin1().data(), a.size, b.text->latin1().data(),
                                          b.size);
        } else {
            c = QString::compare(a.text->toString(), b.text->toString(), Qt::CaseInsensitive);
        }
        // Items are numbered in order of addition: equal texts keep that order.
        return c != 0 ? c < 0 : a.item < b.item;
    });
}
