/*
 * Builds case-folded lookup keys for the keyed collections and compares them with folded text kept
 * in records. ASCII input is upper-cased eight bytes at a time in copyFolded and hashed as bytes.
 * Other input goes through QString::toUpper and then setFolded, which keeps Latin-1 bytes when
 * every character fits one byte and UTF-16 text otherwise. The hash covers whichever form is held,
 * so keys with equal folded forms hash alike. matches() compares a key with stored text in place,
 * without building a second key.
 */
#include "records/folded_key.h"

#include "base/hash_index.h"
#include "base/latin1_case.h"

#include <cstring>
#include <type_traits>

namespace {

// The high bit of each of eight bytes; any set bit in a word marks a byte beyond ASCII.
constexpr quint64 kHigh = 0x8080808080808080ull;

// Copies n bytes to out, upper-cased when upper is set; false (stopping early)
// when a byte is beyond ASCII and upper is set.
bool copyFolded(const char* in, std::size_t n, char* out, bool upper)
{
    std::size_t i = 0;
    // Whole eight-byte words come first, loaded through memcpy so the input needs no alignment.
    for (; i + 8 <= n; i += 8) {
        quint64 v;
        std::memcpy(&v, in + i, 8);
        if (upper) {
            if (v & kHigh)
                return false;
            v = Latin1Case::asciiUpper8(v);
        }
        std::memcpy(out + i, &v, 8);
    }
    // The tail of fewer than eight bytes is loaded into a zeroed word, so the padding passes the
    // high-bit test, and only n - i bytes are written back.
    if (i < n) {
        quint64 v = 0;
        std::memcpy(&v, in + i, n - i);
        if (upper) {
            if (v & kHigh)
                return false;
            v = Latin1Case::asciiUpper8(v); // the zero bytes past the end stay zero
        }
        std::memcpy(out + i, &v, n - i);
    }
    return true;
}

} // namespace

FoldedKey::FoldedKey(QLatin1StringView key)
{
    init(key);
}

void FoldedKey::init(QLatin1StringView key)
{
    bytes_.resize(key.size());
    // If copyFolded stops at a byte beyond ASCII, the bytes it already wrote are replaced by
    // setFolded's result.
    if (copyFolded(key.data(), std::size_t(key.size()), bytes_.data(), true)) {
        hash_ = hashBytes(bytes_.constData(), std::size_t(bytes_.size()));
        ascii_ = true;
    } else {
        // Latin-1 bytes above 0x7F fold by Qt's Unicode rules; for example, ÿ upper-cases to Ÿ
        // (U+0178), which makes the key wide.
        setFolded(QString(key).toUpper());
    }
}

FoldedKey::FoldedKey(QStringView key)
{
    init(key);
}

void FoldedKey::init(QStringView key)
{
    bytes_.resize(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key.utf16()[i];
        // The first UTF-16 unit at or above 0x80 abandons the byte copy and folds the whole text
        // through QString.
        if (c >= 0x80) {
            setFolded(key.toString().toUpper());
            return;
        }
        bytes_[i] = char(c);
    }
    // Upper-cases in place; every byte is ASCII here, so copyFolded cannot stop early.
    copyFolded(bytes_.constData(), std::size_t(bytes_.size()), bytes_.data(), true);
    hash_ = hashBytes(bytes_.constData(), std::size_t(bytes_.size()));
    ascii_ = true;
}

FoldedKey::FoldedKey(QAnyStringView key)
{
    // A UTF-8 view is converted to a QString first; Latin-1 and UTF-16 views go straight to their
    // init overloads.
    key.visit([this](auto view) {
        using View = std::decay_t<decltype(view)>;
        if constexpr (std::is_same_v<View, QLatin1StringView> || std::is_same_v<View, QStringView>)
            init(view);
        else
            init(QStringView(view.toString()));
    });
}

FoldedKey::FoldedKey(const RecordText& folded)
{
    // A UTF-16 stored text goes through setFolded, so it gets the same Latin-1-or-wide form and
    // hash as a freshly built key.
    if (folded.utf16View()) {
        setFolded(folded.utf16().toString());
        return;
    }
    bytes_.resize(folded.size());
    // An upper view is upper-cased while being copied, and other views are copied unchanged;
    // ascii_ stays false on this path.
    copyFolded(folded.rawLatin1(), std::size_t(folded.size()), bytes_.data(), folded.isUpperView());
    hash_ = hashBytes(bytes_.constData(), std::size_t(bytes_.size()));
}

bool FoldedKey::matches(const RecordText& stored) const
{
    // A wide key can match only UTF-16 stored text, and a byte key only a Latin-1 view of the same
    // length.
    if (wide_)
        return stored.utf16View() && stored.utf16() == QStringView(wideText_);
    if (stored.size() != bytes_.size() || stored.utf16View())
        return false;
    const char* source = stored.rawLatin1();
    const bool upper = stored.isUpperView();
    const std::size_t n = std::size_t(bytes_.size());
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 a, b;
        std::memcpy(&a, source + i, 8);
        std::memcpy(&b, bytes_.constData() + i, 8);
        // Upper views are upper-cased word by word during the comparison, so the stored text is
        // never copied.
        if ((upper ? Latin1Case::asciiUpper8(a) : a) != b)
            return false;
    }
    if (i < n) {
        // Both tails are loaded into zeroed words, so the bytes past the end compare equal.
        quint64 a = 0, b = 0;
        std::memcpy(&a, source + i, n - i);
        std::memcpy(&b, bytes_.constData() + i, n - i);
        if ((upper ? Latin1Case::asciiUpper8(a) : a) != b)
            return false;
    }
    return true;
}

RecordText FoldedKey::fold(const RecordText& text, TextStore& store)
{
    // Upper views and ASCII Latin-1 views go to store.upperOf; other text is upper-cased through
    // QString and is stored only when upper-casing changed it.
    if (text.isUpperView() || (text.latin1View() && isAsciiText(text.latin1())))
        return store.upperOf(text);
    const QString plain = text.toString();
    const QString upper = plain.toUpper();
    return upper == plain ? text : store.add(QStringView(upper));
}

void FoldedKey::setFolded(const QString& upper)
{
    for (const QChar c : upper) {
        // A single character above 0xFF, such as Ÿ, makes the whole key wide, and its hash is then
        // taken over the UTF-16 code units.
        if (c.unicode() > 0xFF) {
            wide_ = true;
            wideText_ = upper;
            bytes_.clear();
            hash_ = hashBytes(upper.utf16(), std::size_t(upper.size()) * 2);
            return;
        }
    }
    wide_ = false;
    bytes_.resize(upper.size());
    for (qsizetype i = 0; i < upper.size(); ++i)
        bytes_[i] = char(upper[i].unicode());
    hash_ = hashBytes(bytes_.constData(), std::size_t(bytes_.size()));
}

FoldedKey FoldedKey::ofFoldedAscii(QLatin1StringView folded, quint32 hash)
{
    // Starts from an empty key and takes the hash as given, so lookups match only if the caller's
    // hash is hashBytes over these same bytes.
    FoldedKey key{QLatin1StringView()};
    key.bytes_.resize(folded.size());
    // The copy is skipped for empty input, whose data pointer may be null.
    if (!folded.isEmpty())
        std::memcpy(key.bytes_.data(), folded.data(), std::size_t(folded.size()));
    key.hash_ = hash;
    key.ascii_ = true;
    return key;
}

bool FoldedKey::foldAscii(QLatin1StringView key, char* out, quint32& hash)
{
    if (!copyFolded(key.data(), std::size_t(key.size()), out, true))
        return false;
    // The hash is taken over the folded output, as init does, so ofFoldedAscii(out, hash) yields a
    // key equal to one folded here.
    hash = hashBytes(out, std::size_t(key.size()));
    return true;
}
