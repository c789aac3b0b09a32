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
    Key key{{0, 0}, quint32(text.size()), item, text.latin1View(), &text};
    if (key.folded) {
        const char* bytes = text.latin1().data();
        const std::size_t size = std::size_t(text.size());
        const std::size_t headSize = std::min<std::size_t>(size, 16);
        char head[16] = {};
        key.folded = Latin1Case::foldInto(bytes, headSize, head) &&
                     Latin1Case::foldsWithinLatin1(bytes + headSize, size - headSize);
        key.prefix[0] = bigEndian(head);
        key.prefix[1] = bigEndian(head + 8);
    }
    keys_.push_back(key);
}

void TextSorter::sortKeys()
{
    if (std::all_of(keys_.begin(), keys_.end(), [](const Key& k) { return k.folded; })) {
        sortFolded(keys_.begin(), keys_.end(), 0);
        return;
    }
    // A text that folds beyond Latin-1, or is kept wide: each pair compared whole.
    std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
        int c;
        if (a.folded && b.folded && (a.prefix[0] != b.prefix[0] || a.prefix[1] != b.prefix[1])) {
            return a.prefix[0] != b.prefix[0] ? a.prefix[0] < b.prefix[0]
                                              : a.prefix[1] < b.prefix[1];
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

// Keys that agree in their first `depth` folded characters, their prefixes
// holding the sixteen after those, zero-filled. Texts that end within these
// sixteen are ordered here, shorter first (equal prefixes mean the longer
// goes on where the shorter ends); those that go on beyond them and share
// the prefix are ordered by the next sixteen, which are read for them only.
// Equal texts stay in order of their items.
void TextSorter::sortFolded(std::vector<Key>::iterator from, std::vector<Key>::iterator to,
                            quint32 depth)
{
    const quint32 beyond = depth + 17; // any size past these sixteen
    const auto clipped = [beyond](const Key& k) { return std::min(k.size, beyond); };
    std::sort(from, to, [&clipped](const Key& a, const Key& b) {
        if (a.prefix[0] != b.prefix[0])
            return a.prefix[0] < b.prefix[0];
        if (a.prefix[1] != b.prefix[1])
            return a.prefix[1] < b.prefix[1];
        const quint32 sizeA = clipped(a);
        const quint32 sizeB = clipped(b);
        return sizeA != sizeB ? sizeA < sizeB : a.item < b.item;
    });
    for (auto run = from; run != to;) {
        auto end = run + 1;
        if (clipped(*run) == beyond)
            while (end != to && end->prefix[0] == run->prefix[0] &&
                   end->prefix[1] == run->prefix[1] && clipped(*end) == beyond)
                ++end;
        if (end - run > 1) {
            const quint32 next = depth + 16;
            for (auto k = run; k != end; ++k) {
                char window[16] = {};
                Latin1Case::foldInto(k->text->latin1().data() + next, std::min(k->size - next, 16u),
                                     window);
                k->prefix[0] = bigEndian(window);
                k->prefix[1] = bigEndian(window + 8);
            }
            sortFolded(run, end, next);
        }
        run = end;
    }
}
