/*
 * Builds the Latin-1 case tables once, on first use, from QChar's own mapping of each character,
 * and folds or compares byte texts through the fold table. foldInto and foldsWithinLatin1 share
 * one loop that passes eight-byte runs of pure ASCII at once, lower-casing them with asciiLower8
 * when writing. Every other byte goes through the table, and the loop stops at the first one that
 * folds past 0xFF.
 */
#include "base/latin1_case.h"

#include <QChar>

namespace Latin1Case {

const std::array<char16_t, 256>& upperTable()
{
    // A function-local static is built once, even with many threads. An entry above 0xFF marks a
    // character whose upper case leaves Latin-1.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[std::size_t(c)] = QChar(char16_t(c)).toUpper().unicode();
        return t;
    }();
    return table;
}

const std::array<char16_t, 256>& foldTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[std::size_t(c)] = QChar(char16_t(c)).toCaseFolded().unicode();
        return t;
    }();
    return table;
}

namespace {

// Folds n characters into out, or with Write false only looks at them; runs
// of ASCII eight at a time. False when one folds beyond Latin-1.
template <bool Write> bool foldEach(const char* in, std::size_t n, char* out)
{
    constexpr quint64 kHigh = 0x8080808080808080ull;
    const auto& fold = foldTable();
    const auto one = [&](std::size_t j) {
        const char16_t c = fold[static_cast<unsigned char>(in[j])];
        if constexpr (Write)
            out[j] = char(c);
        return c <= 0xFF;
    };
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 v;
        std::memcpy(&v, in + i, 8);
        // No byte of the eight has its high bit set, so all are ASCII, where folding is plain
        // lower-casing.
        if (!(v & kHigh)) {
            if constexpr (Write) {
                v = asciiLower8(v);
                std::memcpy(out + i, &v, 8);
            }
            continue;
        }
        // A run holding any byte above 0x7F is folded byte by byte. Its ASCII bytes go through the
        // table too, which gives the same result.
        for (std::size_t j = i; j < i + 8; ++j)
            if (!one(j))
                return false;
    }
    for (; i < n; ++i)
        if (!one(i))
            return false;
    return true;
}

} // namespace

bool foldInto(const char* in, std::size_t n, char* out)
{
    return foldEach<true>(in, n, out);
}

bool foldsWithinLatin1(const char* in, std::size_t n)
{
    return foldEach<false>(in, n, nullptr);
}

int compareFolded(const char* a, qsizetype aSize, const char* b, qsizetype bSize)
{
    const auto& fold = foldTable();
    const qsizetype n = qMin(aSize, bSize);
    for (qsizetype i = 0; i < n; ++i) {
        // Compares folded code units, so 'µ', which folds beyond 0xFF, sorts after every other
        // Latin-1 character.
        const int d = int(fold[static_cast<unsigned char>(a[i])]) -
                      int(fold[static_cast<unsigned char>(b[i])]);
        if (d != 0)
            return d;
    }
    // With equal leading characters the shorter text comes first: "ab" against "ABC" gives -1.
    return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

} // namespace Latin1Case
