/*
 * Provides the storage behind record texts. TextStore hands out aligned room from blocks it
 * allocates or adopts, and RecordText values are views into that room, one byte per character when
 * every character fits in Latin-1. Views flagged upper_ keep the ASCII bytes as stored and
 * upper-case them only when read or converted. Adopted blocks are filled before new ones.
 * releaseSpare returns the unused ones and, on Linux, drops the pages of the unused tail of an
 * adopted block in use. The destructor frees every block with its release function or delete[].
 */
#include "records/record_text.h"

#include "base/byte_scan.h"
#include "base/latin1_case.h"

#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <type_traits>

namespace {

// Size of each block the store allocates itself; a text above a quarter of it (65536 bytes) gets a
// block of its own.
constexpr qsizetype kBlockSize = 256 * 1024;

bool fitsLatin1(QStringView text)
{
    // A single character above 0xFF makes the whole text two bytes per character.
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

bool isAsciiText(QLatin1StringView text)
{
    return ByteScan::isAscii(text.data(), text.size());
}

bool isAsciiText(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QString RecordText::toString() const
{
    if (wide_)
        return utf16().toString();
    QString text = QString::fromLatin1(latin1());
    if (upper_) {
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = char16_t(Latin1Case::asciiUpper(char(out[i])));
    }
    return text;
}

bool operator==(const RecordText& a, const RecordText& b)
{
    if (a.size_ != b.size_)
        return false;
    // Only two plain Latin-1 views can be compared byte for byte; upper-cased and UTF-16 views are
    // compared as strings.
    if (a.latin1View() && b.latin1View())
        return std::memcmp(a.data_, b.data_, a.size_) == 0;
    return a.toString() == b.toString();
}

bool operator==(const RecordText& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    if (a.latin1View())
        return QLatin1StringView(a.latin1()) == b;
    if (a.utf16View())
        return a.utf16() == QStringView(b);
    return a.toString() == b;
}

TextStore::~TextStore()
{
    // Adopted blocks never used are released here too, as are the separate blocks holding long
    // texts.
    for (const std::vector<Block>* list : {&blocks_, &adopted_}) {
        for (const Block& block : *list) {
            if (block.release)
                block.release(block.data, block.size);
            else
                delete[] block.data;
        }
    }
}

bool TextStore::adopt(char* data, qsizetype size, Release release)
{
    // A few megabytes in hand are enough: the rest would lie idle.
    qsizetype spare = left_;
    // spare counts the rest of the open block plus the adopted blocks still waiting. With 1 MiB
    // left and 3 MiB adopted it reaches 4 MiB, so the new block is refused and stays the caller's.
    for (const Block& block : adopted_)
        spare += block.size;
    if (!data || size <= 0 || spare >= 4 * 1024 * 1024)
        return false;
    adopted_.push_back({data, size, release});
    return true;
}

void TextStore::releaseSpare()
{
    for (const Block& block : adopted_)
        block.release(block.data, block.size);
    adopted_.clear();
#if defined(__linux__)
    // The rest of an adopted block in use: its old bytes need not stay in memory.
    if (!blocks_.empty() && blocks_.back().release &&
        next_ == blocks_.back().data + (blocks_.back().size - left_)) {
        const quintptr page = 4096;
        // Only whole 4096-byte pages inside the unused tail are dropped: next_ at 0x1234 with
        // left_ 0x3000 gives 0x2000 to 0x4000, two pages.
        const quintptr from = (reinterpret_cast<quintptr>(next_) + page - 1) & ~(page - 1);
        const quintptr to = reinterpret_cast<quintptr>(next_ + left_) & ~(page - 1);
        if (to > from)
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
#endif
}

void TextStore::open(const Block& block)
{
    blocks_.push_back(block);
    next_ = block.data;
    left_ = block.size;
}

char* TextStore::allocate(qsizetype bytes, qsizetype align)
{
    // pad brings next_ up to the alignment: an address ending in 5 with align 8 gives pad 3, and
    // align 1 always gives 0.
    const qsizetype pad = (align - reinterpret_cast<quintptr>(next_) % align) % align;
    if (bytes + pad > left_) {
        // bytes + align covers the worst padding, so the recursive call fits; opening the adopted
        // block abandons the rest of the current one.
        if (!adopted_.empty() && adopted_.back().size >= bytes + align) {
            // Memory already in use by the process goes first.
            open(adopted_.back());
            adopted_.pop_back();
            return allocate(bytes, align);
        }
        if (bytes > kBlockSize / 4) {
            // A long text gets a block of its own; the current block stays open.
            char* own = new char[std::size_t(bytes)];
            blocks_.push_back({own, bytes, nullptr});
            bytes_ += bytes;
            return own;
        }
        // A fresh block holds any request of up to a quarter block, so the recursive call succeeds
        // without another refill.
        open({new char[kBlockSize], kBlockSize, nullptr});
        return allocate(bytes, align);
    }
    char* at = next_ + pad;
    next_ += pad + bytes;
    left_ -= pad + bytes;
    bytes_ += pad + bytes;
    return at;
}

RecordText TextStore::add(QStringView text)
{
    RecordText r;
    // Empty text gives a null view of size 0 and uses no store memory.
    if (text.isEmpty())
        return r;
    r.size_ = quint32(text.size());
    if (fitsLatin1(text)) {
        char* at = allocate(text.size(), 1);
        for (qsizetype i = 0; i < text.size(); ++i)
            at[i] = char(text[i].unicode());
        r.data_ = at;
        return r;
    }
    // Two bytes per character, aligned to 2 so the view can be read as char16_t.
    char* at = allocate(text.size() * 2, 2);
    std::memcpy(at, text.utf16(), text.size() * 2);
    r.data_ = at;
    r.wide_ = true;
    return r;
}

RecordText TextStore::add(QAnyStringView text)
{
    return text.visit([this](auto view) {
        using View = std::decay_t<decltype(view)>;
        // UTF-8 views are converted to a QString first; Latin-1 and UTF-16 views go straight
        // through.
        if constexpr (std::is_same_v<View, QLatin1StringView> || std::is_same_v<View, QStringView>)
            return add(view);
        else
            return add(QStringView(view.toString()));
    });
}

RecordText TextStore::upperOf(const RecordText& text)
{
    if (text.upper_)
        return text; // upper-cased already
    // Plain ASCII upper-cases to a flagged view of the same bytes; any other text is stored as its
    // toUpper() copy.
    if (text.latin1View() && isAsciiText(text.latin1()))
        return upperOfAscii(text);
    return add(QStringView(text.toString().toUpper()));
}
