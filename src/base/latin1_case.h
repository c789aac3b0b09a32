#pragma once

#include <QtGlobal>

#include <array>
#include <cstring>

// Letter case of Latin-1 text, in one place for every reader that works on
// bytes instead of QString: the keys of the records (upper case, as
// QString::toUpper gives ASCII), the file names (lower case), the tree's sort
// (case folding, as QString::compare without regard to case) and the search
// (each character upper-cased by itself).
namespace Latin1Case {

inline char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
}

inline char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Eight ASCII bytes upper-cased at once: a byte from 'a' to 'z' loses 0x20.
// Bytes beyond ASCII must not be given.
inline quint64 asciiUpper8(quint64 x)
{
    constexpr quint64 kHigh = 0x8080808080808080ull;
    const quint64 fromA = x + 0x1F1F1F1F1F1F1F1Full; // high bit set from 'a' (0x61) up
    const quint64 pastZ = x + 0x0505050505050505ull; // high bit set past 'z' (0x7A)
    return x ^ (((fromA & ~pastZ) & kHigh) >> 2);
}

// Eight ASCII bytes lower-cased at once: a byte from 'A' to 'Z' gains 0x20.
// Bytes beyond ASCII must not be given.
inline quint64 asciiLower8(quint64 x)
{
    constexpr quint64 kHigh = 0x8080808080808080ull;
    const quint64 fromA = x + 0x3F3F3F3F3F3F3F3Full; // high bit set from 'A' (0x41) up
    const quint64 pastZ = x + 0x2525252525252525ull; // high bit set past 'Z' (0x5A)
    return x ^ (((fromA & ~pastZ) & kHigh) >> 2);
}

// Each Latin-1 character upper-cased by itself (QChar::toUpper): one character
// stays one, so "ß" stays "ß"; "ÿ" and "µ" leave Latin-1.
const std::array<char16_t, 256>& upperTable();

// Each Latin-1 character case-folded (QChar::toCaseFolded), as
// QString::compare without regard to case compares it; "µ" leaves Latin-1.
const std::array<char16_t, 256>& foldTable();

// n Latin-1 characters case-folded into out, as foldTable() folds them, runs
// of ASCII eight at a time; false when one leaves Latin-1 (out is then spoilt).
bool foldInto(const char* in, std::size_t n, char* out);

// Whether every one of n Latin-1 characters case-folds within Latin-1; runs
// of ASCII, which always do, are passed eight at a time.
bool foldsWithinLatin1(const char* in, std::size_t n);

// QString::compare(a, b, Qt::CaseInsensitive) of two Latin-1 texts.
int compareFolded(const char* a, qsizetype aSize, const char* b, qsizetype bSize);

} // namespace Latin1Case
