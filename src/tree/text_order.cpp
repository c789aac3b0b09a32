#include "tree/text_order.h"

#include "base/latin1_case.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

quint64 bigEndian(const char* bytes)
{
    quint64 v;
    std::memcpy(&v, bytes, 8);
    return qFromBigEndian(v);
}

} // namespace

void TextSorter::add(const RecordText& text, qint32 item)
{
    Key key{{0, 0}, quint32(folded_.size()), quint32(text.size()), item, text.latin1View(), &text};
    if (key.folded) {
        const char* bytes = text.latin1().data();
        const std::size_t size = std::size_t(text.size());
        const std::size_t headSize = std::min<std::size_t>(size, 16);
        char head[16] = {};
        folded_.resize(key.rest + (size - headSize));
        key.folded =
            Latin1Case::foldInto(bytes, headSize, head) &&
            Latin1Case::foldInto(bytes + headSize, size - headSize, folded_.data() + key.rest);
        if (key.folded) {
            key.prefix[0] = bigEndian(head);
            key.prefix[1] = bigEndian(head + 8);
        } else {
            folded_.resize(key.rest);
        }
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
